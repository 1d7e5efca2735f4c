/*
 * Brings paths into the extended form that long names need, and converts times between Windows
 * stamps, counted in 100 ns ticks from 1601, and counts from 1970. A FILETIME is first joined into
 * one signed 64-bit number, and the reading functions do their arithmetic on that. Milliseconds
 * and ExactTime are separate routes: the first drops what is below a millisecond, the second keeps
 * the full tick.
 */
#include "WinPath_win.h"

#include "WinError_win.h"

#include <algorithm>

namespace {

constexpr std::int64_t TicksPerMillisecond = 10'000;
constexpr std::int64_t TicksPerSecond = 10'000'000;
constexpr std::int64_t NanosecondsPerTick = 100;
constexpr std::int64_t UnixEpochMilliseconds = 11'644'473'600'000; // since 1601-01-01

} // namespace

NativePath ExtendedPath(const NativePath& path) {
    // MAX_PATH is 260, so the prefix starts at 248 characters: a folder's path must leave room for
    // an 8.3 name of 12.
    if (path.size() < MAX_PATH - 12 || path.starts_with(L"\\\\?\\"))
        return path;
    NativePath full = path;
    // Behind the prefix Windows no longer turns slashes into backslashes, so it is done here.
    std::replace(full.begin(), full.end(), L'/', L'\\');
    // \\server\share becomes \\?\UNC\server\share.
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return L"\\\\?\\" + full;
    // A relative path goes back as it came, since the prefix is valid only before a full one.
    return path;
}

std::error_code LastWindowsError() {
    return WindowsError(GetLastError());
}

LARGE_INTEGER TicksOf(const FILETIME& stamp) {
    LARGE_INTEGER ticks;
    ticks.LowPart = stamp.dwLowDateTime;
    ticks.HighPart = static_cast<LONG>(stamp.dwHighDateTime);
    return ticks;
}

UtcMilliseconds MillisecondsOf(const FILETIME& stamp) {
    return MillisecondsOf(TicksOf(stamp));
}

UtcMilliseconds MillisecondsOf(const LARGE_INTEGER& stamp) {
    // Dividing before subtracting rounds down for times before 1970 too: one tick before it gives
    // 11,644,473,599,999 and so -1, not 0.
    return stamp.QuadPart / TicksPerMillisecond - UnixEpochMilliseconds;
}

ExactTime ExactTimeOf(const LARGE_INTEGER& stamp) {
    // Before 1970 the count is negative, and division rounds towards zero: floored by hand, so
    // that the nanoseconds stay within the second.
    const std::int64_t sinceUnixEpoch =
        stamp.QuadPart - UnixEpochMilliseconds * TicksPerMillisecond;
    std::int64_t seconds = sinceUnixEpoch / TicksPerSecond;
    std::int64_t ticks = sinceUnixEpoch % TicksPerSecond;
    // One tick before 1970 divides into 0 seconds and -1 tick, which becomes second -1 with
    // 9,999,999 ticks, or 999,999,900 ns.
    if (ticks < 0) {
        --seconds;
        ticks += TicksPerSecond;
    }
    return {seconds, ticks * NanosecondsPerTick};
}

LARGE_INTEGER TicksOf(const ExactTime& time) {
    LARGE_INTEGER stamp;
    stamp.QuadPart = (time.seconds * 1000 + UnixEpochMilliseconds) * TicksPerMillisecond +
                     time.nanoseconds / NanosecondsPerTick;
    return stamp;
}

bool FileTimeOf(UtcMilliseconds instant, FILETIME& stamp) {
    // The lowest instant let through gives exactly 0 ticks, so the cast to unsigned never sees a
    // negative number.
    if (instant < -UnixEpochMilliseconds)
        return false;
    const auto ticks =
        static_cast<std::uint64_t>((instant + UnixEpochMilliseconds) * TicksPerMillisecond);
    stamp.dwLowDateTime = static_cast<DWORD>(ticks);
    stamp.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return true;
}
