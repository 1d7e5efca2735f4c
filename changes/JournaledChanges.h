// Changes made under a journal, so that a change cut short can be put back, and what the last
// one leaves for "Undo Last Change".
#pragma once

#include "apply/ApplyReport.h"
#include "apply/FileEdits.h"
#include "services/ChangeJournal.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

// What is to become of the entry at an index, read and held as `planned.before`: fills in
// `planned.change` (and `renamedTo`); false when it is not to be changed (the report then says
// why, where that is worth telling).
using PlanFor = std::function<bool(std::size_t index, PlannedChange& planned)>;

// What the entries are being done for: read (to plan their change) or changed.
enum class Stage { Reading, Changing };
// Hears how far a change has come: how many entries of the whole have been read or changed.
using ProgressOf = std::function<void(std::size_t count, Stage stage)>;

// Makes the changes of the entries a batch at a time: each batch is read (its entries held),
// planned, journaled, then changed, each entry renamed after its change when it is to be;
// `progress` hears how far it has come. On a volume of the kernel's own a batch is read and
// changed on a few threads at once; `plan`, `progress`, `stop` and the report are called on
// this thread only. `done` is every entry changed (one whose change was refused is not), in the
// entries' order, with what it is known to be left as, a block for each batch. When the first batch
// cannot be journaled nothing is changed and the reason is returned; when a later one cannot, the
// entries from there on are reported as not changed. `stop` is asked between entries: once it says
// yes, the entries not yet changed are left as they are.
std::error_code MakeJournaledChanges(const std::vector<ShownEntry>& entries, const PlanFor& plan,
                                     ApplyReport& report, CompactEntries& done,
                                     const ProgressOf& progress = {},
                                     const std::function<bool()>& stop = {});

class QWidget;
class TForm5;

// Tells the user that nothing was changed because the journal could not be written.
void ShowJournalNotWritten(QWidget* parent, const std::error_code& reason);

// Makes the changes as MakeJournaledChanges does; those made become the window's change to undo,
// unless none of them changed anything: the change before stays undoable. Gives how many were
// made (0 when nothing changed), or nothing when the journal could not be written: nothing was
// changed, and `parent` has told the user why.
std::optional<std::size_t> MakeChangeToUndo(TForm5& form, QWidget* parent,
                                            const std::vector<ShownEntry>& entries,
                                            const PlanFor& plan, ApplyReport& report,
                                            const ProgressOf& progress = {},
                                            const std::function<bool()>& stop = {});
