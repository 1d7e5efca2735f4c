#include "LocalTime.h"

#include <algorithm>

namespace {

constexpr std::int64_t MillisecondsPerDay = 86'400'000;
// 1970-01-01 counted in local milliseconds since 1899-12-30.
constexpr std::int64_t UnixEpochLocal = 25569 * MillisecondsPerDay;

} // namespace

std::optional<std::int64_t> LocalMillisecondsAt(UtcMilliseconds instant) {
    const auto offset = UtcOffsetMillisecondsAt(instant);
    if (!offset)
        return std::nullopt;
    return instant + *offset + UnixEpochLocal;
}

TDateTime LocalDateTimeAt(UtcMilliseconds instant) {
    const auto local = LocalMillisecondsAt(instant);
    return local ? DateTimeFromLocalMilliseconds(*local) : 0;
}

std::optional<UtcMilliseconds> InstantOfLocal(TDateTime value) {
    std::int64_t wall;
    try {
        wall = LocalMillisecondsOf(value) - UnixEpochLocal;
    } catch (const DateTimeConversionError&) {
        return std::nullopt;
    }
    // Offsets change at most a few times a year: the offsets a day before and a day after
    // cover every reading of this wall-clock time.
    const auto before = UtcOffsetMillisecondsAt(wall - MillisecondsPerDay);
    const auto after = UtcOffsetMillisecondsAt(wall + MillisecondsPerDay);
    if (!before || !after)
        return std::nullopt;
    if (*before == *after)
        return wall - *before;
    const auto fits = [&](std::int64_t offset) {
        return UtcOffsetMillisecondsAt(wall - offset) == offset;
    };
    const bool beforeFits = fits(*before);
    const bool afterFits = fits(*after);
    if (beforeFits && afterFits)
        return std::min(wall - *before, wall - *after);
    if (afterFits)
        return wall - *after;
    return wall - *before;
}
