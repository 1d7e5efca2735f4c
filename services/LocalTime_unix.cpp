/*
 * Reads the offset that localtime_r reports for the instant's second.
 */
#include "LocalTime.h"

#include <ctime>

std::optional<std::int64_t> UtcOffsetMillisecondsAt(UtcMilliseconds instant) {
    // Rounds down where division would round towards zero: -1 ms belongs to second -1, not 0.
    const time_t seconds = instant / 1000 - (instant % 1000 < 0 ? 1 : 0);
    struct tm local;
    if (localtime_r(&seconds, &local) == nullptr)
        return std::nullopt;
    return static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}
