// New times for many files worked out from each file's own: shifted by an offset, copied from
// another stamp of the same file, taken from the date a photo was taken or the date in the file's
// name, or from a reference file or each file's match in another folder.
#pragma once

#include "Entry.h"
#include "LocalTime.h"
#include "NativePath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

// Which stamps change.
struct StampChoice {
    bool created = false;
    bool accessed = false;
    bool modified = true;
    bool any() const { return created || accessed || modified; }
};

// A file's three stamps as read; `created` is empty when it could not be read, and
// `createdProblem` says why. `finer` holds what the file system keeps past the millisecond (the
// creation time's only where it is a stamp of the file system's own, as on Windows).
struct StampTimes {
    std::optional<UtcMilliseconds> created;
    UtcMilliseconds modified = 0;
    UtcMilliseconds accessed = 0;
    std::error_code createdProblem;
    SubMilliseconds finer;
};

StampTimes StampTimesOf(const EntryState& state);

// A stamp of the file, or empty when it cannot be told (with the reason in `problem`).
std::optional<UtcMilliseconds> StampOf(const StampTimes& times, StampKind stamp);

enum class TimeSource { Shift, Copy, DateTaken, Reference, FileName, Matching };

// The time of day given to a name that holds a date only.
struct TimeOfDay {
    int hour = 12;
    int minute = 0;
    int second = 0;
};

// The moment a photo was taken, or why there is none.
struct DateTaken {
    std::optional<UtcMilliseconds> instant;
    std::string whyNone;
};

struct TimeRule {
    StampChoice stamps;
    TimeSource source = TimeSource::Shift;
    // Shift: the offset itself; date taken: the extra offset added to it (a camera clock's
    // error). Elapsed milliseconds, never wall-clock time.
    std::int64_t offsetMilliseconds = 0;
    // Copy: the stamp of the same file each chosen stamp takes.
    StampKind copyFrom = StampKind::Modified;
    // Reference: the reference file's stamps, and the one all chosen stamps take; empty for each
    // stamp taking the reference's same stamp.
    StampTimes reference;
    std::optional<StampKind> referenceAllFrom;
    // File name: the time of day of a name that holds a date only.
    TimeOfDay dateOnly;
    // Matching: the folder that holds each file's match.
    NativePath matchingFolder;
    // Why the source cannot be used at all (no usable reference file, no folder of matching
    // files): every file is skipped with it.
    std::string unusable;
};

// The stamps of another file the new times come from (a file's match in another folder), or why
// there are none.
struct OtherTimes {
    std::optional<StampTimes> times;
    std::string whyNone;
};

// The stamps of the entry at `path`, the match of a file (or, `ofFolder`, of a folder): a file's
// (a folder's) only, never a link's (nor what a link points to).
OtherTimes ReadMatchingTimes(const NativePath& path, bool ofFolder = false);

// Elapsed milliseconds from days, hours, minutes, seconds and milliseconds, with one sign.
std::int64_t OffsetMilliseconds(bool earlier, std::int64_t days, std::int64_t hours,
                                std::int64_t minutes, std::int64_t seconds,
                                std::int64_t milliseconds);

// Whether an instant can be given to a file: from 1601-01-01 00:00 UTC on (where Windows' time
// stamps and the stored creation time begin) to a local time in the year 9999.
bool InTimeRange(UtcMilliseconds instant);

// What a file's stamps become under the rule: the change to make, or, when the file is to be
// skipped, why (a stamp it needs cannot be read, no date taken or none in its name, no match, a
// result out of range). `taken` is its date taken or the date in its name, `matched` its
// match's stamps, as the rule's source asks. A stamp
// that would not move is left out of the change. A shifted or copied stamp keeps the part past
// the millisecond of the stamp it comes from: +1 h is exactly an hour, a copy is exact.
struct TimesAfter {
    EntryChange change;
    std::string skipped;
};
TimesAfter NewTimes(const TimeRule& rule, const StampTimes& now, const DateTaken& taken = {},
                    const OtherTimes& matched = {});

// The instant an EXIF date names: "YYYY:MM:DD HH:MM:SS", with its sub-seconds ("123" is
// .123 s) and its offset ("+02:00"); without an offset it is read as local time. Empty, with
// the reason, for a date that is blank or malformed.
DateTaken InstantOfExifDate(const std::string& date, const std::string& subSeconds,
                            const std::string& offset);

// The instant an ISO 8601 date of a video's metadata names: "YYYY-MM-DDTHH:MM:SS", with its
// fraction of a second and its offset ("Z", "+0200", "+02:00", "-07"); without an offset it is
// read as local time. Empty, with the reason, for a date that is blank or malformed.
DateTaken InstantOfIsoDate(const std::string& date);
