#include "ChangeJournal.h"

#include "JournalFile.h"
#include "WinPath_win.h"

#include <algorithm>
#include <cwchar>

// A journal is held open, for writing and without letting anyone else write, for as long as
// its change runs: another copy of the program cannot open it so and leaves it alone.

namespace {

HANDLE HandleOf(journalfile::Handle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::error_code Checked(BOOL succeeded) {
    return succeeded ? std::error_code() : LastWindowsError();
}

bool OpenHeld(const NativePath& path, DWORD creation, journalfile::Handle& handle) {
    const HANDLE file = CreateFileW(
        ExtendedPath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    handle = reinterpret_cast<journalfile::Handle>(file);
    return true;
}

// The most one call reads or writes.
DWORD ChunkOf(std::size_t left) {
    return static_cast<DWORD>(std::min<std::size_t>(left, 1 << 30));
}

} // namespace

NativePath JournalFolder() {
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    return ChildOf(local ? NativePath(local) : NativePath(), L"Quorvane");
}

namespace journalfile {

// %LOCALAPPDATA% is the user's own, closed to others by the system's permissions.
std::error_code MakeOwnFolder(const NativePath& folder) {
    if (CreateDirectoryW(ExtendedPath(folder).c_str(), nullptr) ||
        GetLastError() == ERROR_ALREADY_EXISTS)
        return {};
    return LastWindowsError();
}

std::error_code ListFolder(const NativePath& folder, std::vector<NativePath>& names,
                           bool& ownAndPrivate) {
    ownAndPrivate = true;
    WIN32_FIND_DATAW item;
    const HANDLE listing =
        FindFirstFileW(ExtendedPath(ChildOf(folder, L"change-*")).c_str(), &item);
    if (listing == INVALID_HANDLE_VALUE)
        return LastWindowsError();
    do
        names.emplace_back(item.cFileName);
    while (FindNextFileW(listing, &item));
    FindClose(listing);
    return {};
}

std::error_code Create(const NativePath& path, Handle& handle) {
    return OpenHeld(path, CREATE_ALWAYS, handle) ? std::error_code() : LastWindowsError();
}

// Its sharing holds it already.
std::error_code Lock(Handle) {
    return {};
}

bool OpenUnheld(const NativePath& path, Handle& handle) {
    return OpenHeld(path, OPEN_EXISTING, handle);
}

bool OwnAndPrivate(Handle) {
    return true;
}

std::error_code WriteAll(Handle handle, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(HandleOf(handle), bytes.data() + done, ChunkOf(bytes.size() - done),
                       &written, nullptr))
            return LastWindowsError();
        done += written;
    }
    return {};
}

std::error_code ReadAll(Handle handle, std::string& bytes) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(HandleOf(handle), &size))
        return LastWindowsError();
    bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(HandleOf(handle), bytes.data() + done, ChunkOf(bytes.size() - done), &got,
                      nullptr))
            return LastWindowsError();
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return {};
}

std::error_code Sync(Handle handle) {
    return Checked(FlushFileBuffers(HandleOf(handle)));
}

std::error_code SyncData(Handle handle) {
    return Sync(handle);
}

// Written through: the new name is on disk when the call returns.
std::error_code Rename(const NativePath& from, const NativePath& to) {
    return Checked(MoveFileExW(ExtendedPath(from).c_str(), ExtendedPath(to).c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

// Windows has no such call for a folder: Rename() writes through.
std::error_code SyncFolder(const NativePath&) {
    return {};
}

std::error_code Remove(const NativePath& path) {
    return Checked(DeleteFileW(ExtendedPath(path).c_str()));
}

void Close(Handle handle) {
    CloseHandle(HandleOf(handle));
}

std::uint64_t ProcessNumber() {
    return GetCurrentProcessId();
}

} // namespace journalfile
