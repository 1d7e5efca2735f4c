#include "FolderReader.h"

#include "WinError_win.h"
#include "WinPath_win.h"

#include <memory>

namespace {

struct SearchCloser {
    void operator()(HANDLE search) const { FindClose(search); }
};
using Search = std::unique_ptr<void, SearchCloser>;

bool isDotOrDotDot(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// A link to a folder carries the folder bit itself, so it counts as a folder.
bool isFolder(const WIN32_FIND_DATAW& found) {
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Calls `each` for every entry but "." and ".."; the reason when the folder cannot be read.
template <class Each> std::error_code forEachEntry(const NativePath& folder, Each each) {
    WIN32_FIND_DATAW found;
    const HANDLE first =
        FindFirstFileExW(ExtendedPath(ChildOf(folder, L"*")).c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (first == INVALID_HANDLE_VALUE) {
        // An empty drive root has no entry at all, not even ".".
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND ? std::error_code() : WindowsError(code);
    }
    const Search search(first);
    do {
        if (!isDotOrDotDot(found.cFileName))
            each(found);
    } while (FindNextFileW(search.get(), &found));
    const DWORD code = GetLastError();
    return code == ERROR_NO_MORE_FILES ? std::error_code() : WindowsError(code);
}

FolderEntry entryFor(const NativePath& folder, const WIN32_FIND_DATAW& found) {
    FolderEntry entry;
    entry.name = found.cFileName;
    entry.path = ChildOf(folder, entry.name);
    return entry;
}

} // namespace

std::error_code ReadFolder(const NativePath& folder, std::vector<SubFolder>* subFolders,
                           const std::function<void(FolderEntry&& entry)>& nonFolder) {
    return forEachEntry(folder, [&](const WIN32_FIND_DATAW& found) {
        if (!isFolder(found)) {
            if (nonFolder)
                nonFolder(entryFor(folder, found));
        } else if (subFolders) {
            subFolders->push_back({entryFor(folder, found)});
        }
    });
}
