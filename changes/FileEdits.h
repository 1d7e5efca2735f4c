// Writing one set of times and attributes to files, with every failure reported.
#pragma once

#include "apply/ApplyReport.h"
#include "services/DateTimeValue.h"
#include "services/Entry.h"
#include "services/NativePath.h"
#include "services/PlayDates.h"

#include <QDateTime>

#include <cstdint>
#include <optional>

// A time stamp from its picker pair: the date of the date picker, the time of day (to the
// millisecond) of the time picker.
TDateTime ComposeTime(const QDateTime& datePicker, const QDateTime& timePicker);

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

// A local time as the report and the preview show it: "2024-03-31 03:30:00", with ".123" when
// asked for the milliseconds.
QString LocalTimeText(UtcMilliseconds instant, bool withMilliseconds);

// Reads the entry once and holds it in `planned` (its path set already): the reason it may not
// be changed when it is not the one shown (or, with a panel state, changed since). Touches
// nothing but the entry, so it may run on any thread.
std::error_code ReadAsShown(const ShownEntry& shown, PlannedChange& planned);

// Tells in the report that the entry was not changed, and why.
void ReportNotChanged(const NativePath& path, const std::error_code& why, ApplyReport& report);

// The change the edits make of an entry read: its times and its attributes, each left out where
// the entry already shows it, so that an entry shown as asked is not written at all. A rename is
// planned first (`renamedTo`).
void PlanEdits(const FileEdits& edits, PlannedChange& planned);

// Makes a planned change (the attributes all or nothing), on that entry only, and lets the entry
// go. Touches nothing but the entry, so it may run on any thread.
ChangeOutcome MakeChange(PlannedChange& planned);

// What a report says an entry is left with when putting part of a change back failed: what this
// program and Wine read, and what a Samba share reads where that differs.
QString LeftAsText(const PutBackFailure& failure);

// Tells in the report every failure of a change made.
void ReportChange(const PlannedChange& planned, const ChangeOutcome& outcome, ApplyReport& report);

// Reads, plans and makes the change of one entry; false when it was not the one shown.
bool ApplyEdits(const ShownEntry& shown, const FileEdits& edits, ApplyReport& report);

// Notes in the report each wanted time that the clocks skip here, and what it is stored as.
void NoteSkippedTimes(const WantedTimes& times, ApplyReport& report);
