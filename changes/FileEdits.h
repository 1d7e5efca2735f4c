// One set of times and attributes for entries, and the change it makes of each entry read.
#pragma once

#include "services/Entry.h"
#include "services/NativePath.h"
#include "services/PlayDates.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <system_error>

struct FileEdits {
    // Empty for the folder panel, which never writes times.
    std::optional<WantedTimes> times;
    // The attributes the panel shows chosen (the last one checked of its controls in turn);
    // empty when it shows none chosen, and each entry keeps its own.
    std::optional<std::uint32_t> attributes;
};

// What the user was shown: the entry the edits are for.
struct ShownEntry {
    NativePath path;
    bool isFolder = false;
    EntryIdentity identity;
    // What the panel shows of the entry, where the edits start from it: the entry must still be
    // so, or another program's change would be undone unseen.
    const EntryState* panelState = nullptr;
    // What it was listed as (a file, a folder, a link...).
    EntryKind kind = EntryKind::Other;
    // Where its path relative to the folder the change started from begins in `path`: at the
    // name for a file of that folder itself.
    std::size_t relativeFrom = 0;
};

// The entry's path relative to the folder the change started from.
NativePath RelativePathOf(const ShownEntry& entry);

// One entry read and found to be the one shown, held until the change the edits make of it is
// made.
struct PlannedChange {
    NativePath path;
    HeldEntry held;
    EntryState before;
    EntryChange change;
    // Why the wanted times could not be made into a change, if so.
    std::error_code timesError;
    // The name the entry is given once its change is made; empty for none.
    NativePath renamedTo;
};

// Reads the entry once and holds it in `planned` (its path set already): the reason it may not
// be changed when it is not the one shown (or, with a panel state, changed since). Touches
// nothing but the entry, so it may run on any thread.
std::error_code ReadAsShown(const ShownEntry& shown, PlannedChange& planned);

// The change the edits make of an entry read: its times and its attributes, each left out where
// the entry already shows it, so that an entry shown as asked is not written at all. A rename is
// planned first (`renamedTo`).
void PlanEdits(const FileEdits& edits, PlannedChange& planned);

// Makes a planned change (the attributes all or nothing), on that entry only, and lets the entry
// go. Touches nothing but the entry, so it may run on any thread.
ChangeOutcome MakeChange(PlannedChange& planned);

// Whether the entry's name keeps a hidden bit that the change asked to clear: a name that starts
// with a dot always reads as hidden.
bool StaysHiddenByName(const PlannedChange& planned);
