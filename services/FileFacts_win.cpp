/*
 * Reads and writes a path's times through Win32, converting between UtcMilliseconds and FILETIME.
 * Reading is a single metadata query by path; writing opens the file, sets the asked times in one
 * call and closes it.
 */
#include "FileFacts.h"

#include "WinPath_win.h"

bool ReadFileFacts(const NativePath& path, FileFacts& facts, std::error_code& error) {
    // The metadata only: a file that another program holds open without sharing still answers.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(ExtendedPath(path).c_str(), GetFileExInfoStandard, &data)) {
        error = LastWindowsError();
        return false;
    }
    facts.isFolder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    facts.stamps.created = MillisecondsOf(data.ftCreationTime);
    facts.stamps.modified = MillisecondsOf(data.ftLastWriteTime);
    facts.stamps.accessed = MillisecondsOf(data.ftLastAccessTime);
    return true;
}

bool WriteFileStamps(const NativePath& path, const StampChange& change, std::error_code& error) {
    // With nothing asked the path isn't even looked at, so a missing file succeeds too.
    if (!change.created && !change.modified && !change.accessed)
        return true;
    FILETIME created, modified, accessed;
    // All times are converted before the file is opened: one that FILETIME can't hold leaves the
    // others unwritten too.
    if ((change.created && !FileTimeOf(*change.created, created)) ||
        (change.modified && !FileTimeOf(*change.modified, modified)) ||
        (change.accessed && !FileTimeOf(*change.accessed, accessed))) {
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    // Changing times needs only this right, so read-only files and files that others hold open
    // take new times too.
    const HANDLE file = CreateFileW(ExtendedPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = LastWindowsError();
        return false;
    }
    // A null pointer leaves that time as it is.
    const bool set =
        SetFileTime(file, change.created ? &created : nullptr,
                    change.accessed ? &accessed : nullptr, change.modified ? &modified : nullptr);
    // Must come before CloseHandle, which may replace the thread's last error.
    if (!set)
        error = LastWindowsError();
    CloseHandle(file);
    return set;
}
