#include "LocalTime.h"

#include "WinPath_win.h"

std::optional<std::int64_t> UtcOffsetMillisecondsAt(UtcMilliseconds instant) {
    // The time zone's rule for that year, not the offset in force today.
    FILETIME utcStamp, localStamp;
    SYSTEMTIME utc, local;
    if (!FileTimeOf(instant, utcStamp) || !FileTimeToSystemTime(&utcStamp, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
        !SystemTimeToFileTime(&local, &localStamp))
        return std::nullopt;
    return MillisecondsOf(localStamp) - MillisecondsOf(utcStamp);
}
