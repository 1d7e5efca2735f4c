/*
 * Access times are read from a file's attributes and set through a handle, with FILETIME's two
 * 32-bit halves joined for the arithmetic and split again afterwards.
 */
#include "tests/support/TestPhotos.h"

#include <filesystem>
#include <stdexcept>
#include <windows.h>

namespace {

// FILETIME counts 100 ns from 1601.
constexpr std::int64_t TicksTo1970 = 116'444'736'000'000'000;

std::int64_t nanoseconds(const FILETIME& stamp) {
    // The high half is widened before the shift, which would otherwise push its bits out of 32.
    const auto ticks = static_cast<std::int64_t>(stamp.dwHighDateTime) << 32 | stamp.dwLowDateTime;
    return (ticks - TicksTo1970) * 100;
}

WIN32_FILE_ATTRIBUTE_DATA timesOf(const NativePath& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        throw std::runtime_error("cannot read the times of " +
                                 std::filesystem::path(path).string());
    return data;
}

} // namespace

std::int64_t AccessTimeOf(const NativePath& path) {
    return nanoseconds(timesOf(path).ftLastAccessTime);
}

std::int64_t AgeAccessTime(const NativePath& path) {
    const FILETIME modified = timesOf(path).ftLastWriteTime;
    // A day is 864,000,000,000 ticks of 100 ns; the added 1,234,567 ticks give a fraction of
    // 0.1234567 s.
    const auto ticks =
        (static_cast<std::int64_t>(modified.dwHighDateTime) << 32 | modified.dwLowDateTime) -
        864'000'000'000 + 1'234'567;
    const FILETIME accessed{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    // Opens a link itself rather than its target, asking only for the right to change attributes.
    const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // The null pointers leave the creation and modified times as they are.
    const bool set = file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, &accessed, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (!set)
        throw std::runtime_error("cannot set the times of " + std::filesystem::path(path).string());
    return nanoseconds(accessed);
}
