/*
 * Works out what a file's stamps become under a rule. NewTimes first asks WhyNoSource whether the
 * rule's source is there at all; then, for each chosen stamp, SourceOf picks an instant and an
 * offset, and NewValue adds them and checks the range. One failure drops the whole change. The
 * readers of EXIF dates, ISO dates and a match's stamps produce the DateTaken and OtherTimes that
 * NewTimes takes as input. NewTimes only returns the change: applying it is up to the caller.
 */
#include "TimeChange.h"

#include "DateTimeValue.h"

#include <cctype>
#include <charconv>

namespace {

constexpr std::int64_t MillisecondsPerDay = 86'400'000;
// 1601-01-01 and 10000-01-01, 00:00 UTC.
constexpr UtcMilliseconds FirstInstant = -11'644'473'600'000;
// The first instant past the range: the last one below it is 253'402'300'799'999.
constexpr UtcMilliseconds EndInstant = 253'402'300'800'000;

const char* nameOf(StampKind stamp) {
    switch (stamp) {
    case StampKind::Created:
        return "creation";
    case StampKind::Modified:
        return "modified";
    case StampKind::Accessed:
        return "accessed";
    }
    return "";
}

// `whose` is "its" or "the reference file's".
std::string unreadable(const StampTimes& times, StampKind stamp, const char* whose = "its") {
    // Only the creation time can be missing from StampTimes, so its problem is the one to give.
    std::string why = std::string(whose) + " " + nameOf(stamp) + " time could not be read";
    if (times.createdProblem)
        why += " (" + times.createdProblem.message() + ")";
    return why;
}

// Reads a run of exactly `digits` digits at `at`.
bool digitsAt(const std::string& text, std::size_t at, std::size_t digits, int& value) {
    if (at + digits > text.size())
        return false;
    const char* first = text.data() + at;
    // from_chars stops at the first character that does not belong to the number, so "5:" read as
    // two digits ends one short and is refused by the test of `end`.
    const auto [end, error] = std::from_chars(first, first + digits, value);
    return error == std::errc() && end == first + digits;
}

// The one of a stamp's three values that belongs to `stamp`.
template <class Value>
Value ForStamp(StampKind stamp, Value created, Value modified, Value accessed) {
    switch (stamp) {
    case StampKind::Created:
        return created;
    case StampKind::Modified:
        return modified;
    case StampKind::Accessed:
        return accessed;
    }
    return {};
}

std::int32_t FinerOf(const SubMilliseconds& finer, StampKind stamp) {
    return ForStamp(stamp, finer.created, finer.modified, finer.accessed);
}

} // namespace

StampTimes StampTimesOf(const EntryState& state) {
    // Matched to the fields of StampTimes by position: reordering that struct means reordering
    // this list.
    return {state.created,
            state.modified,
            state.accessed,
            state.storedProblem,
            {SubMillisecondsOf(state.createdExact), SubMillisecondsOf(state.modifiedExact),
             SubMillisecondsOf(state.accessedExact)}};
}

std::optional<UtcMilliseconds> StampOf(const StampTimes& times, StampKind stamp) {
    // The type is spelled out because the creation time is an optional and the other two are plain
    // values, from which no common type could be deduced.
    return ForStamp<std::optional<UtcMilliseconds>>(stamp, times.created, times.modified,
                                                    times.accessed);
}

std::int64_t OffsetMilliseconds(bool earlier, std::int64_t days, std::int64_t hours,
                                std::int64_t minutes, std::int64_t seconds,
                                std::int64_t milliseconds) {
    // One day, 2 hours and 30 minutes give 1590 minutes, 95'400 seconds, so 95'400'000; with
    // `earlier` the whole sum is negated, not just its largest part.
    const std::int64_t total =
        (((days * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000 + milliseconds;
    return earlier ? -total : total;
}

bool InTimeRange(UtcMilliseconds instant) {
    if (instant < FirstInstant || instant >= EndInstant)
        return false;
    // No local time is a day or more from UTC: away from the ends, the local year is in range
    // too, without working it out (this runs for every stamp of every file).
    if (instant >= FirstInstant + MillisecondsPerDay && instant < EndInstant - MillisecondsPerDay)
        return true;
    // Within a day of either end the local year decides: 1601-01-01 00:30 UTC passes the test
    // above, but an hour west of UTC it is still 1600 and is refused. A local time the conversions
    // throw on is out of range too.
    const std::optional<std::int64_t> local = LocalMillisecondsAt(instant);
    if (!local)
        return false;
    try {
        return SplitDateTime(DateTimeFromLocalMilliseconds(*local)).year >= 1601;
    } catch (const DateTimeConversionError&) {
        return false;
    }
}

namespace {

// Why the rule gives this file no new time at all, before any of its stamps is looked at; empty
// when it may give one.
std::string WhyNoSource(const TimeRule& rule, const StampTimes& now, const DateTaken& taken,
                        const OtherTimes& matched) {
    // Comes first because it holds whatever the file is, so each file skipped for it gets the same
    // reason.
    if (!rule.unusable.empty())
        return rule.unusable;
    const bool fromTaken =
        rule.source == TimeSource::DateTaken || rule.source == TimeSource::FileName;
    if (fromTaken && !taken.instant)
        return !taken.whyNone.empty()                 ? taken.whyNone
               : rule.source == TimeSource::DateTaken ? "no date taken"
                                                      : "its name holds no date";
    // SourceOf dereferences matched.times without a test of its own and relies on this one.
    if (rule.source == TimeSource::Matching && !matched.times)
        return matched.whyNone.empty() ? "it has no match" : matched.whyNone;
    if (rule.source == TimeSource::Copy && !StampOf(now, rule.copyFrom))
        return unreadable(now, rule.copyFrom);
    // A shift or a reference may lack one stamp and have the others, so those are judged stamp by
    // stamp in SourceOf and NewValue.
    return {};
}

// Where one stamp's new value comes from: an instant, its part past the millisecond and what is
// added to it; no instant, and why, where the stamp it comes from could not be read.
struct Source {
    std::optional<UtcMilliseconds> from;
    std::int32_t finer = 0;
    std::int64_t offset = 0;
    std::string whyNone;
};

Source SourceOf(const TimeRule& rule, const StampTimes& now, const DateTaken& taken,
                const OtherTimes& matched, StampKind stamp) {
    // The same stamp, or the one the rule names, of another set of times.
    const auto stampOf = [](const StampTimes& times, StampKind kind, const char* whose) {
        // The part past the millisecond travels with the instant, so an offset in whole
        // milliseconds leaves it as it was.
        Source source{StampOf(times, kind), FinerOf(times.finer, kind), 0, {}};
        if (!source.from && whose)
            source.whyNone = unreadable(times, kind, whose);
        return source;
    };
    Source source;
    switch (rule.source) {
    case TimeSource::Shift:
        source = stampOf(now, stamp, "its");
        // Must follow the assignment above, which replaces the whole Source and sets its offset to
        // zero.
        source.offset = rule.offsetMilliseconds;
        break;
    case TimeSource::Copy:
        // No reason is needed for a missing stamp: WhyNoSource has already turned that case away.
        source = stampOf(now, rule.copyFrom, nullptr);
        break;
    case TimeSource::DateTaken:
        // `finer` stays 0, so a stamp set from a date taken ends on a whole millisecond.
        source.from = taken.instant;
        source.offset = rule.offsetMilliseconds;
        break;
    case TimeSource::FileName:
        // The rule's offset is not added to a date from a name.
        source.from = taken.instant;
        break;
    case TimeSource::Matching:
        source = stampOf(*matched.times, stamp, "its matching file's");
        break;
    case TimeSource::Reference:
        // With referenceAllFrom set, each chosen stamp takes that one stamp of the reference, and
        // a reason for its absence names that stamp rather than the one being changed.
        source =
            stampOf(rule.reference, rule.referenceAllFrom.value_or(stamp), "the reference file's");
        break;
    }
    return source;
}

// The new value of one stamp, or empty with `skipped` set.
std::optional<UtcMilliseconds> NewValue(const Source& source, StampKind stamp,
                                        std::string& skipped) {
    if (!source.from) {
        skipped = source.whyNone;
        return std::nullopt;
    }
    UtcMilliseconds result = 0;
    // Signed overflow would be undefined, so the builtin detects it; the range is tested only when
    // the sum is valid.
    if (__builtin_add_overflow(*source.from, source.offset, &result) || !InTimeRange(result)) {
        skipped = std::string("its new ") + nameOf(stamp) +
                  " time would lie outside the years 1601 to 9999";
        return std::nullopt;
    }
    return result;
}

} // namespace

TimesAfter NewTimes(const TimeRule& rule, const StampTimes& now, const DateTaken& taken,
                    const OtherTimes& matched) {
    TimesAfter after;
    after.skipped = WhyNoSource(rule, now, taken, matched);
    if (!after.skipped.empty())
        return after;
    // Once a reason is set the remaining calls do nothing, so the first problem found is the one
    // reported.
    const auto take = [&](bool chosen, StampKind stamp, std::optional<UtcMilliseconds>& out,
                          std::int32_t& finer) {
        if (!chosen || !after.skipped.empty())
            return;
        const Source source = SourceOf(rule, now, taken, matched, stamp);
        finer = source.finer;
        out = NewValue(source, stamp, after.skipped);
        // Both parts must match for the stamp to be left out: a copy that agrees to the
        // millisecond but differs past it is still a change. `finer` is reset with it, so that it
        // never stands without its instant.
        if (out && out == StampOf(now, stamp) && finer == FinerOf(now.finer, stamp)) {
            out.reset();
            finer = 0;
        }
    };
    SubMilliseconds& finer = after.change.finer;
    // This order decides which reason is given when several stamps would fail.
    take(rule.stamps.created, StampKind::Created, after.change.created, finer.created);
    take(rule.stamps.accessed, StampKind::Accessed, after.change.accessed, finer.accessed);
    take(rule.stamps.modified, StampKind::Modified, after.change.modified, finer.modified);
    // A stamp worked out before the failing one is already in the change; clearing it keeps the
    // file from being changed in part.
    if (!after.skipped.empty())
        after.change = {};
    return after;
}

DateTaken InstantOfExifDate(const std::string& date, const std::string& subSeconds,
                            const std::string& offset) {
    DateTaken taken;
    // Cameras that do not know the date write blanks or zeros.
    if (date.find_first_not_of(" :0") == std::string::npos) {
        taken.whyNone = "its date taken is blank";
        return taken;
    }
    DateTimeFields fields;
    // The length is tested first, which makes the fixed positions valid. Text after the 19th
    // character is ignored.
    const bool separated = date.size() >= 19 && date[4] == ':' && date[7] == ':' &&
                           date[10] == ' ' && date[13] == ':' && date[16] == ':';
    // Only the shape is checked here; whether the numbers make a date is left to CombineDateTime,
    // whose exception is caught below.
    if (!separated || !digitsAt(date, 0, 4, fields.year) || !digitsAt(date, 5, 2, fields.month) ||
        !digitsAt(date, 8, 2, fields.day) || !digitsAt(date, 11, 2, fields.hour) ||
        !digitsAt(date, 14, 2, fields.minute) || !digitsAt(date, 17, 2, fields.second)) {
        taken.whyNone = "its date taken \"" + date + "\" is not a date";
        return taken;
    }
    // The first three digits are milliseconds; more are finer than a time stamp here.
    std::size_t digits = 0;
    while (digits < subSeconds.size() &&
           std::isdigit(static_cast<unsigned char>(subSeconds[digits])))
        ++digits;
    // Missing digits count as zeros on the right, as in a decimal fraction: "5" gives 500, "12"
    // gives 120 and "1234" gives 123.
    for (std::size_t i = 0; i < 3; ++i)
        fields.millisecond = fields.millisecond * 10 + (i < digits ? subSeconds[i] - '0' : 0);
    TDateTime value = 0;
    try {
        value = CombineDateTime(fields);
    } catch (const DateTimeConversionError&) {
        taken.whyNone = "its date taken \"" + date + "\" is not a date";
        return taken;
    }
    // For an empty or all-blank offset find_last_not_of gives npos, and npos + 1 wraps to 0, so
    // `zone` is empty and the date is read as local time.
    const std::string zone = offset.substr(0, offset.find_last_not_of(' ') + 1);
    if (zone.empty()) {
        taken.instant = InstantOfLocal(value);
    } else {
        int hours = 0;
        int minutes = 0;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' ||
            !digitsAt(zone, 1, 2, hours) || !digitsAt(zone, 4, 2, minutes) || hours > 14 ||
            minutes > 59) {
            taken.whyNone = "its time zone \"" + zone + "\" is not an offset";
            return taken;
        }
        // "-05:30" gives -(330 * 60'000) = -19'800'000; subtracting it moves 12:00 there to 17:30
        // UTC.
        const std::int64_t east = (hours * 60 + minutes) * 60'000LL * (zone[0] == '-' ? -1 : 1);
        // Local milliseconds since 1899-12-30 less 1970-01-01's, then less the offset.
        taken.instant = LocalMillisecondsOf(value) - 25569 * MillisecondsPerDay - east;
    }
    // Only the branch without a time zone can leave the instant empty.
    if (!taken.instant)
        taken.whyNone = "its date taken \"" + date + "\" names no instant";
    return taken;
}

OtherTimes ReadMatchingTimes(const NativePath& path, bool ofFolder) {
    OtherTimes matched;
    EntryState state;
    std::error_code error;
    // A missing match is told apart from one that exists but cannot be read, as only the latter
    // needs the system's message.
    if (!ReadEntryState(path, state, error)) {
        matched.whyNone = error == std::errc::no_such_file_or_directory
                              ? "nothing of the same name is in the folder of matching files"
                              : "its match cannot be read: " + error.message();
        return matched;
    }
    const EntryKind wanted = ofFolder ? EntryKind::Folder : EntryKind::File;
    // The kinds must agree exactly, so a folder that shares a file's name never lends it its
    // stamps.
    if (state.kind == wanted)
        matched.times = StampTimesOf(state);
    else
        matched.whyNone = state.kind == EntryKind::Link
                              ? "its match is a symbolic link, and links are not followed"
                          : state.kind == EntryKind::Folder ? "its match is a folder"
                          : state.kind == EntryKind::File   ? "its match is a file"
                                                            : "its match is not a regular file";
    return matched;
}

DateTaken InstantOfIsoDate(const std::string& date) {
    const std::size_t T = 10;
    // The length is tested before the fixed positions are read.
    if (date.size() < 19 || (date[T] != 'T' && date[T] != ' ') || date[4] != '-' ||
        date[7] != '-') {
        DateTaken taken;
        taken.whyNone = "its date taken \"" + date + "\" is not a date";
        return taken;
    }
    // Rewritten in EXIF form so that one parser serves both: "2021-03-04T05:06:07.25+0200" becomes
    // "2021:03:04 05:06:07", "25" and "+02:00".
    std::string exif = date.substr(0, 19);
    exif[4] = exif[7] = ':';
    exif[T] = ' ';
    std::size_t at = 19;
    std::string fraction;
    if (at < date.size() && (date[at] == '.' || date[at] == ','))
        while (++at < date.size() && std::isdigit(static_cast<unsigned char>(date[at])))
            fraction += date[at];
    std::string zone = date.substr(at);
    // "Z" has to become an offset, since InstantOfExifDate would refuse it and reads an empty one
    // as local time. Text of another shape passes unchanged and is refused there.
    if (zone == "Z")
        zone = "+00:00";
    else if (zone.size() == 5 && zone[3] != ':')
        zone = zone.substr(0, 3) + ":" + zone.substr(3);
    else if (zone.size() == 3)
        zone += ":00";
    DateTaken taken = InstantOfExifDate(exif, fraction, zone);
    // That reason quotes the rewritten date; this puts back the text as it was given. Reasons
    // about the time zone or a blank date are kept.
    if (!taken.instant && taken.whyNone.find(" is not a date") != std::string::npos)
        taken.whyNone = "its date taken \"" + date + "\" is not a date";
    return taken;
}
