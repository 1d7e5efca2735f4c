#include "NameDate.h"

#include <cstdio>

namespace {

using Char = NativePath::value_type;

bool isDigit(Char c) {
    return c >= '0' && c <= '9';
}

bool isOneOf(Char c, const char* set) {
    for (; *set; ++set)
        if (c == static_cast<Char>(*set))
            return true;
    return false;
}

// Reads `count` digits at `at`, moving past them.
bool digits(const NativePath& name, std::size_t& at, int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i, ++at) {
        if (at >= name.size() || !isDigit(name[at]))
            return false;
        value = value * 10 + (name[at] - '0');
    }
    return true;
}

// Takes the separator at `at` when it is `wanted` (none when `wanted` is 0).
bool separator(const NativePath& name, std::size_t& at, Char wanted) {
    if (wanted == 0)
        return true;
    if (at >= name.size() || name[at] != wanted)
        return false;
    ++at;
    return true;
}

// The separator at `at` when it is one of `set`, else 0 when a digit is there; -1 otherwise.
int separatorAt(const NativePath& name, std::size_t at, const char* set) {
    if (at >= name.size())
        return -1;
    if (isDigit(name[at]))
        return 0;
    return isOneOf(name[at], set) ? static_cast<int>(name[at]) : -1;
}

bool endsHere(const NativePath& name, std::size_t at) {
    return at >= name.size() || !isDigit(name[at]);
}

// A time of day with its milliseconds from its first digit at `at`, moving past it; false
// leaves `at` alone.
bool timeAt(const NativePath& name, std::size_t& at, DateTimeFields& fields) {
    std::size_t position = at;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    if (!digits(name, position, 2, hour))
        return false;
    const int split = separatorAt(name, position, "-._:");
    if (split < 0 || !separator(name, position, static_cast<Char>(split)) ||
        !digits(name, position, 2, minute) ||
        !separator(name, position, static_cast<Char>(split)) || !digits(name, position, 2, second))
        return false;
    // Milliseconds: straight on after a time without separators, else after one of its own.
    std::size_t past = position;
    const int before = separatorAt(name, past, ".,_-");
    const bool placed = split == 0 ? before == 0 : before > 0;
    if (placed && separator(name, past, static_cast<Char>(before)) &&
        digits(name, past, 3, millisecond) && endsHere(name, past))
        position = past;
    else
        millisecond = 0;
    if (!endsHere(name, position))
        return false;
    fields.hour = hour;
    fields.minute = minute;
    fields.second = second;
    fields.millisecond = millisecond;
    at = position;
    return true;
}

struct Candidate {
    DateTimeFields fields;
    bool withTime = false;
    std::size_t end = 0;
};

// A date (and perhaps a time) whose first digit is at `at`.
bool candidateAt(const NativePath& name, std::size_t at, Candidate& found) {
    std::size_t position = at;
    DateTimeFields& fields = found.fields;
    if (!digits(name, position, 4, fields.year))
        return false;
    const int split = separatorAt(name, position, "-_.");
    if (split < 0 || !separator(name, position, static_cast<Char>(split)) ||
        !digits(name, position, 2, fields.month) ||
        !separator(name, position, static_cast<Char>(split)) ||
        !digits(name, position, 2, fields.day))
        return false;
    // A time runs on straight after the date only where neither has separators.
    std::size_t timeFrom = position;
    const int between = separatorAt(name, timeFrom, "_- T");
    bool timeTaken = false;
    if (between > 0 || (between == 0 && split == 0)) {
        if (between > 0)
            ++timeFrom;
        timeTaken =
            timeFrom < name.size() && isDigit(name[timeFrom]) && timeAt(name, timeFrom, fields);
    }
    if (timeTaken) {
        found.withTime = true;
        found.end = timeFrom;
        return true;
    }
    found.end = position;
    return endsHere(name, position);
}

int daysIn(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

std::string textOf(const Candidate& found) {
    const DateTimeFields& f = found.fields;
    char text[40];
    if (found.withTime)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day,
                      f.hour, f.minute, f.second);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", f.year, f.month, f.day);
    return text;
}

// Why the candidate names no instant; empty when it names one.
std::string problemOf(const Candidate& found) {
    const DateTimeFields& f = found.fields;
    if (f.year < 1601)
        return "its name holds " + textOf(found) + ", before the year 1601";
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > daysIn(f.year, f.month))
        return "its name holds " + textOf(found) + ", which is not a real date";
    if (f.hour > 23 || f.minute > 59 || f.second > 59)
        return "its name holds " + textOf(found) + ", which is not a real time";
    return {};
}

} // namespace

NameDate DateInName(const NativePath& name, TimeOfDay dateOnly) {
    NameDate result;
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (!isDigit(name[at]) || (at > 0 && isDigit(name[at - 1])))
            continue;
        Candidate found;
        if (!candidateAt(name, at, found))
            continue;
        const std::string problem = problemOf(found);
        if (!problem.empty()) {
            if (result.date.whyNone.empty())
                result.date.whyNone = problem;
            continue;
        }
        if (!found.withTime) {
            found.fields.hour = dateOnly.hour;
            found.fields.minute = dateOnly.minute;
            found.fields.second = dateOnly.second;
        }
        result.readPart = name.substr(at, found.end - at);
        result.date.instant = InstantOfLocal(CombineDateTime(found.fields));
        result.date.whyNone = result.date.instant ? std::string()
                                                  : "its name holds " + textOf(found) +
                                                        ", which names no instant here";
        return result;
    }
    if (result.date.whyNone.empty())
        result.date.whyNone = "its name holds no date";
    return result;
}
