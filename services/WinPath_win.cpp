#include "WinPath_win.h"

#include "WinError_win.h"

#include <algorithm>

namespace {
constexpr std::int64_t TicksPerMillisecond = 10'000;
constexpr std::int64_t UnixEpochMilliseconds = 11'644'473'600'000; // since 1601-01-01
} // namespace

NativePath ExtendedPath(const NativePath& path) {
    if (path.size() < MAX_PATH - 12 || path.starts_with(L"\\\\?\\"))
        return path;
    NativePath full = path;
    std::replace(full.begin(), full.end(), L'/', L'\\');
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return L"\\\\?\\" + full;
    return path;
}

std::error_code LastWindowsError() {
    return WindowsError(GetLastError());
}

UtcMilliseconds MillisecondsOf(const FILETIME& stamp) {
    const auto ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(stamp.dwHighDateTime) << 32) | stamp.dwLowDateTime);
    return ticks / TicksPerMillisecond - UnixEpochMilliseconds;
}

bool FileTimeOf(UtcMilliseconds instant, FILETIME& stamp) {
    if (instant < -UnixEpochMilliseconds)
        return false;
    const auto ticks =
        static_cast<std::uint64_t>((instant + UnixEpochMilliseconds) * TicksPerMillisecond);
    stamp.dwLowDateTime = static_cast<DWORD>(ticks);
    stamp.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return true;
}
