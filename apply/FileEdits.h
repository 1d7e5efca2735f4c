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
    // The attributes are reset to normal, then set by each checked control in turn: the last
    // one checked is what the entry ends with.
    std::uint32_t attributes = 0x80;
};

// What the user was shown: the entry the edits are for.
struct ShownEntry {
    NativePath path;
    bool isFolder = false;
    EntryIdentity identity;
};

// Reads the entry once and, when it is still the one shown, gives it the times and attributes in
// one change (the attributes all or nothing). Every failure goes to the report: an entry that is
// gone or is now another one is not changed at all, and false says so.
bool ApplyEdits(const ShownEntry& shown, const FileEdits& edits, ApplyReport& report);
