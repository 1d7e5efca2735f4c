#pragma once

#include <cstdint>
#include <stdexcept>

// Local calendar date and time as days since 1899-12-30 00:00; the fraction is the time of day.
// Before that date the value is negative and the time of day is subtracted (1899-12-29 06:00 is
// -1.25). 0 stands for a time that could not be read.
using TDateTime = double;

struct DateTimeFields {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool operator==(const DateTimeFields&) const = default;
};

// Raised for a date outside the years 1 to 9999 or for fields that name no real date or time.
class DateTimeConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

TDateTime CombineDateTime(const DateTimeFields& fields);
// The time of day is rounded to the nearest millisecond.
DateTimeFields SplitDateTime(TDateTime value);

// The same instant as a plain count of local milliseconds since 1899-12-30 00:00, which, unlike
// the value itself, grows steadily across 1899-12-30. Both raise DateTimeConversionError outside
// the years 1 to 9999.
std::int64_t LocalMillisecondsOf(TDateTime value);
TDateTime DateTimeFromLocalMilliseconds(std::int64_t localMilliseconds);
