// Writing one set of times and attribute calls to files, with every failure reported.
#pragma once

#include "apply/ApplyReport.h"
#include "services/DateTimeValue.h"
#include "services/NativePath.h"

#include <QDateTime>

#include <cstdint>
#include <vector>

// A time stamp from its picker pair: the date of the date picker, the time of day (to the
// millisecond) of the time picker.
TDateTime ComposeTime(const QDateTime& datePicker, const QDateTime& timePicker);

struct FileEdits {
    TDateTime created = 0;
    TDateTime modified = 0;
    TDateTime accessed = 0;
    // Attribute values set one after the other once the times are written; the last wins.
    std::vector<std::uint32_t> attributeCalls;
};

// Resets the attributes to normal (so a read-only file takes its new times), writes the three
// times, then makes the attribute calls. Every step runs even when an earlier one failed. The
// report gets the times when they were refused, and the attributes when the last call was.
void ApplyTimesAndAttributes(const NativePath& path, const FileEdits& edits, ApplyReport& report);
