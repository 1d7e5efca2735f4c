#include "ChangeJournal.h"

#include "WinPath_win.h"

#include <cwchar>
#include <string>

// A journal is held open, for writing and without letting anyone else write, for as long as
// its change runs: another copy of the program cannot open it so and leaves it alone.

namespace {

constexpr std::wstring_view JournalSuffix = L".journal";
constexpr std::wstring_view WritingSuffix = L".journal.new";

bool EndsWith(std::wstring_view name, std::wstring_view suffix) {
    return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

HANDLE HandleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

HANDLE OpenHeld(const NativePath& path, DWORD creation) {
    return CreateFileW(ExtendedPath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                       FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, creation,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::error_code MakeFolder(const NativePath& folder) {
    if (CreateDirectoryW(ExtendedPath(folder).c_str(), nullptr) ||
        GetLastError() == ERROR_ALREADY_EXISTS)
        return {};
    return LastWindowsError();
}

std::error_code WriteAll(HANDLE file, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            return LastWindowsError();
        done += written;
    }
    return {};
}

} // namespace

NativePath JournalFolder() {
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    return ChildOf(local ? NativePath(local) : NativePath(), L"Quorvane");
}

ChangeJournal::~ChangeJournal() {
    Remove();
}

std::error_code ChangeJournal::WriteBlock(std::string_view block, std::uint64_t wholeChange) {
    Remove();
    const NativePath folder = JournalFolder();
    if (const std::error_code error = MakeFolder(folder))
        return error;
    const NativePath path =
        ChildOf(folder, L"change-" + std::to_wstring(GetCurrentProcessId()) + L".journal");
    const NativePath writing = path + L".new";
    const HANDLE file = OpenHeld(writing, CREATE_ALWAYS);
    if (file == INVALID_HANDLE_VALUE)
        return LastWindowsError();
    std::error_code error = WriteAll(file, block);
    if (!error && !FlushFileBuffers(file))
        error = LastWindowsError();
    if (!error && !MoveFileExW(ExtendedPath(writing).c_str(), ExtendedPath(path).c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = LastWindowsError();
    if (error) {
        // Held open, it could not be deleted.
        CloseHandle(file);
        DeleteFileW(ExtendedPath(writing).c_str());
        return error;
    }
    path_ = path;
    handle_ = reinterpret_cast<std::intptr_t>(file);
    wholeChange_ = wholeChange;
    return {};
}

std::error_code ChangeJournal::AppendBlock(std::string_view block) {
    if (handle_ == -1)
        return WriteBlock(block, 0);
    const HANDLE file = HandleOf(handle_);
    if (const std::error_code error = WriteAll(file, block))
        return error;
    return FlushFileBuffers(file) ? std::error_code() : LastWindowsError();
}

void ChangeJournal::Remove() {
    if (handle_ == -1)
        return;
    DeleteFileW(ExtendedPath(path_).c_str());
    CloseHandle(HandleOf(handle_));
    handle_ = -1;
}

LeftJournal::LeftJournal(LeftJournal&& other) noexcept
    : path_(std::move(other.path_)), handle_(other.handle_) {
    other.handle_ = -1;
}

LeftJournal::~LeftJournal() {
    if (handle_ != -1)
        CloseHandle(HandleOf(handle_));
}

std::error_code LeftJournal::Read(std::vector<JournalEntry>& entries,
                                  std::uint64_t* wholeChange) const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(HandleOf(handle_), &size))
        return LastWindowsError();
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 30));
        DWORD got = 0;
        if (!ReadFile(HandleOf(handle_), bytes.data() + done, chunk, &got, nullptr))
            return LastWindowsError();
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return DecodeJournal(bytes, entries, wholeChange);
}

std::error_code LeftJournal::Remove() {
    if (!DeleteFileW(ExtendedPath(path_).c_str()))
        return LastWindowsError();
    return {};
}

// %LOCALAPPDATA% is the user's own, closed to others by the system's permissions.
std::vector<LeftJournal> FindLeftJournals(std::vector<NativePath>*) {
    std::vector<LeftJournal> found;
    const NativePath folder = JournalFolder();
    WIN32_FIND_DATAW item;
    const HANDLE listing =
        FindFirstFileW(ExtendedPath(ChildOf(folder, L"change-*")).c_str(), &item);
    if (listing == INVALID_HANDLE_VALUE)
        return found;
    do {
        const std::wstring_view name = item.cFileName;
        const bool writing = EndsWith(name, WritingSuffix);
        if (!writing && !EndsWith(name, JournalSuffix))
            continue;
        const NativePath path = ChildOf(folder, NativePath(name));
        const HANDLE file = OpenHeld(path, OPEN_EXISTING);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        if (writing) {
            CloseHandle(file);
            DeleteFileW(ExtendedPath(path).c_str());
        } else {
            found.emplace_back(path, reinterpret_cast<std::intptr_t>(file));
        }
    } while (FindNextFileW(listing, &item));
    FindClose(listing);
    return found;
}
