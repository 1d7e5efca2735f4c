#pragma once

#include "DateTimeValue.h"

#include <cstdint>
#include <optional>

// An instant as milliseconds since 1970-01-01 00:00 UTC.
using UtcMilliseconds = std::int64_t;

// The local offset (daylight saving included) in force at that instant; empty when the system
// cannot tell, at the ends of its range. Provided by each platform.
std::optional<std::int64_t> UtcOffsetMillisecondsAt(UtcMilliseconds instant);

// Local milliseconds since 1899-12-30 00:00 at that instant, by the offset of its own date.
std::optional<std::int64_t> LocalMillisecondsAt(UtcMilliseconds instant);

// The instant as a date-time value; 0 when the system cannot convert it. Raises
// DateTimeConversionError for a date after the year 9999.
TDateTime LocalDateTimeAt(UtcMilliseconds instant);

// The instant that a local date-time value names. A local time that occurs twice (clocks set
// back) is its first occurrence; one that does not exist (clocks set forward) is read with the
// offset before the change, so it lands as far after the change as the clock skipped. Empty for
// a value outside the years 1 to 9999 or the system's range.
std::optional<UtcMilliseconds> InstantOfLocal(TDateTime value);
