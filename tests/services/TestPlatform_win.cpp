/*
 * Gives the shared test helpers their Windows form: Wine is told apart by an export of ntdll,
 * stamps are written through a handle, and the journal folder is moved by an environment variable
 * of this process.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <system_error>
#include <windows.h>

bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

bool HasUserExtendedAttributes(const NativePath&) {
    return true;
}

void SetStampsForTest(const NativePath& path, std::int64_t modifiedUtcMs,
                      std::int64_t accessedUtcMs) {
    const auto fileTime = [](std::int64_t ms) {
        // Moves the start from 1970 to 1601, then counts in 100 ns ticks: 0 ms becomes
        // 116'444'736'000'000'000.
        const auto ticks = static_cast<std::uint64_t>((ms + 11'644'473'600'000) * 10'000);
        return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    };
    // Without backup semantics CreateFileW cannot open a folder.
    const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const FILETIME modified = fileTime(modifiedUtcMs);
    const FILETIME accessed = fileTime(accessedUtcMs);
    const bool set =
        file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, &accessed, &modified);
    // Read before CloseHandle, which may replace it; after a failed open it is still the error of
    // CreateFileW.
    const DWORD error = GetLastError();
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (!set)
        throw std::system_error(static_cast<int>(error), std::system_category(), "SetFileTime");
}

void PointJournalFolderAt(const NativePath& folder) {
    _wputenv_s(L"LOCALAPPDATA", folder.c_str());
}
