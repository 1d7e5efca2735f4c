#include "LocalTime.h"

#include "WinPath_win.h"

namespace {

// The zone's rules of that year: without them Windows applies today's rule to every year, and a
// stamp of a year before a change of rules reads an hour off.
bool LocalByRulesOf(USHORT year, const SYSTEMTIME& utc, SYSTEMTIME& local) {
    TIME_ZONE_INFORMATION zone;
    return GetTimeZoneInformationForYear(year, nullptr, &zone) &&
           SystemTimeToTzSpecificLocalTime(&zone, &utc, &local);
}

} // namespace

std::optional<std::int64_t> UtcOffsetMillisecondsAt(UtcMilliseconds instant) {
    FILETIME utcStamp, localStamp;
    SYSTEMTIME utc, local;
    if (!FileTimeOf(instant, utcStamp) || !FileTimeToSystemTime(&utcStamp, &utc) ||
        !LocalByRulesOf(utc.wYear, utc, local))
        return std::nullopt;
    // Around New Year the local date may lie in the other year, whose rules it follows.
    if (local.wYear != utc.wYear && !LocalByRulesOf(local.wYear, utc, local))
        return std::nullopt;
    if (!SystemTimeToFileTime(&local, &localStamp))
        return std::nullopt;
    return MillisecondsOf(localStamp) - MillisecondsOf(utcStamp);
}
