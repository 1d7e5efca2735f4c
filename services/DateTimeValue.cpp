/*
 * Converts between date fields, day-count values and a plain count of local milliseconds. Both
 * directions pass through the milliseconds: CombineDateTime() checks the fields and builds the
 * count, SplitDateTime() takes it apart, and LocalMillisecondsOf() and
 * DateTimeFromLocalMilliseconds() deal with the reversed time of day in negative values. Dates
 * outside the years 1 to 9999 raise DateTimeConversionError.
 */
#include "DateTimeValue.h"

#include <cmath>
#include <string>

namespace {

constexpr std::int64_t MillisecondsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-date algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // Years are counted from March, which puts the leap day last. For 1970-01-01 the year becomes
    // 1969, era 4 and year 369 of it; the day of the year is 306, the day of the era 135080, and 4
    // * 146097 + 135080 - 719468 gives 0.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil(), with the same March-based years.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // The leap days are taken out before dividing by 365. On the era's last day, 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399; a plain division would give 400.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

// 1899-12-30 is day 0 of the value.
constexpr std::int64_t EpochDaysFrom1970 = -25569;

constexpr std::int64_t DayNumber(int year, int month, int day) {
    return DaysFromCivil(year, month, day) - EpochDaysFrom1970;
}

constexpr std::int64_t FirstDay = DayNumber(1, 1, 1);
constexpr std::int64_t LastDay = DayNumber(9999, 12, 31);

// Rounds down where / rounds towards zero: -64,800,000 ms is in day -1, not day 0. What is left
// after taking off the whole days is then never negative.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Expects a day already known to be out of range: whatever is not after LastDay is reported as
// before the year 1.
[[noreturn]] void ThrowOutOfRange(std::int64_t day) {
    throw DateTimeConversionError(day > LastDay ? "Date is after the year 9999"
                                                : "Date is before the year 1");
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; CombineDateTime() tests it first.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

} // namespace

std::int64_t LocalMillisecondsOf(TDateTime value) {
    if (!std::isfinite(value))
        throw DateTimeConversionError("Invalid date-time value " + std::to_string(value));
    const double wholeDays = std::trunc(value);
    // Tested as a double, because converting one too large for std::int64_t is undefined.
    if (wholeDays < static_cast<double>(FirstDay) || wholeDays > static_cast<double>(LastDay))
        ThrowOutOfRange(wholeDays < 0 ? FirstDay - 1 : LastDay + 1);
    const auto day = static_cast<std::int64_t>(wholeDays);
    // The fraction is the time of day on both sides of day 0.
    const auto timeOfDay = std::llround(std::fabs(value - wholeDays) * MillisecondsPerDay);
    const std::int64_t local = day * MillisecondsPerDay + timeOfDay;
    // Rounding can bring the time up to a full 24 hours, which is midnight of the next day; after
    // the last day there is none.
    if (local >= (LastDay + 1) * MillisecondsPerDay)
        ThrowOutOfRange(LastDay + 1);
    return local;
}

TDateTime DateTimeFromLocalMilliseconds(std::int64_t localMilliseconds) {
    const std::int64_t day = FloorDiv(localMilliseconds, MillisecondsPerDay);
    if (day < FirstDay || day > LastDay)
        ThrowOutOfRange(day);
    const double timeOfDay =
        static_cast<double>(localMilliseconds - day * MillisecondsPerDay) / MillisecondsPerDay;
    // Before day 0 the time is subtracted: -64,800,000 ms is day -1 with 0.25 left, giving -1.25.
    return day >= 0 ? static_cast<double>(day) + timeOfDay : static_cast<double>(day) - timeOfDay;
}

TDateTime CombineDateTime(const DateTimeFields& f) {
    if (f.year > 9999)
        throw DateTimeConversionError("Year " + std::to_string(f.year) + " is after 9999");
    if (f.year < 1 || f.month < 1 || f.month > 12 || f.day < 1 ||
        f.day > DaysInMonth(f.year, f.month) || f.hour < 0 || f.hour > 23 || f.minute < 0 ||
        f.minute > 59 || f.second < 0 || f.second > 59 || f.millisecond < 0 || f.millisecond > 999)
        throw DateTimeConversionError("Invalid date or time");
    const std::int64_t timeOfDay =
        ((f.hour * 60LL + f.minute) * 60 + f.second) * 1000 + f.millisecond;
    return DateTimeFromLocalMilliseconds(DayNumber(f.year, f.month, f.day) * MillisecondsPerDay +
                                         timeOfDay);
}

DateTimeFields SplitDateTime(TDateTime value) {
    // Rounding comes before the split, so a time just short of midnight carries into the date
    // instead of giving a 24th hour.
    const std::int64_t local = LocalMillisecondsOf(value);
    const std::int64_t day = FloorDiv(local, MillisecondsPerDay);
    std::int64_t timeOfDay = local - day * MillisecondsPerDay;
    DateTimeFields f;
    CivilFromDays(day + EpochDaysFrom1970, f.year, f.month, f.day);
    f.millisecond = static_cast<int>(timeOfDay % 1000);
    timeOfDay /= 1000;
    f.second = static_cast<int>(timeOfDay % 60);
    timeOfDay /= 60;
    f.minute = static_cast<int>(timeOfDay % 60);
    f.hour = static_cast<int>(timeOfDay / 60);
    return f;
}
