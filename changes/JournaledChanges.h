// Changes made under a journal, so that a change cut short can be put back, and what the last
// one leaves for "Undo Last Change".
#pragma once

#include "changes/FileEdits.h"
#include "services/ChangeJournal.h"

#include <cstddef>
#include <functional>
#include <system_error>
#include <vector>

// What is to become of the entry at an index, read and held as `planned.before`: fills in
// `planned.change` (and `renamedTo`); false when it is not to be changed (the listener then
// hears nothing of it: the plan tells why, where that is worth telling).
using PlanFor = std::function<bool(std::size_t index, PlannedChange& planned)>;

// What the entries are being done for: read (to plan their change) or changed.
enum class Stage { Reading, Changing };
// Hears how far a change has come: how many entries of the whole have been read or changed.
using ProgressOf = std::function<void(std::size_t count, Stage stage)>;

// Hears what becomes of the entries of a change, a batch at a time: those that cannot be changed
// once the batch is read, then those changed in their order, each entry's news as it happens.
class ChangeListener {
public:
    virtual ~ChangeListener() = default;
    // The entry was left as it is: it is not the one shown (or changed since), or is gone.
    virtual void notChanged(const NativePath& path, const std::error_code& why) = 0;
    // The change planned was made as `outcome` tells, or refused.
    virtual void changed(const PlannedChange& planned, const ChangeOutcome& outcome) = 0;
    // The change was made, but the entry could not be given its new name.
    virtual void notRenamed(const NativePath& path, const std::error_code& why) = 0;
    // The entry was left as it is: the journal could not be written for it.
    virtual void notJournaled(const NativePath& path, const std::error_code& why) = 0;
};

// What a change did.
struct ChangesMade {
    // Why nothing was changed: the journal could not be written before the first entry.
    std::error_code notJournaled;
    // Every entry changed (one whose change was refused is not), in the entries' order, with
    // what it is known to be left as, a block for each batch.
    CompactEntries done;
};

// Makes the changes of the entries a batch at a time: each batch is read (its entries held),
// planned, journaled, then changed, each entry renamed after its change when it is to be;
// `progress` hears how far it has come. On a volume of the kernel's own a batch is read and
// changed on a few threads at once; `plan`, `listener`, `progress` and `stop` are called on this
// thread only. When a batch after the first cannot be journaled, its entries and those after it
// are left as they are. `stop` is asked between entries: once it says yes, the entries not yet
// changed are left as they are.
ChangesMade MakeJournaledChanges(const std::vector<ShownEntry>& entries, const PlanFor& plan,
                                 ChangeListener& listener, const ProgressOf& progress = {},
                                 const std::function<bool()>& stop = {});

// Whether any entry of a change was left otherwise than it was: renamed, or written differently.
// Mostly the first entry tells: the blocks are decoded one at a time, until one does.
bool ChangedSomething(const CompactEntries& done);
