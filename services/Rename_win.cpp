#include "Rename.h"

#include "EntryError.h"
#include "WinHandle_win.h"
#include "WinPath_win.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Renames the open entry to `renamed`, a whole path. The name follows the structure's fixed part
// in one buffer; ReplaceIfExists stays false, so a taken name is refused.
bool RenameOpenEntry(HANDLE entry, const NativePath& renamed) {
    const NativePath target = ExtendedPath(renamed);
    const std::size_t nameAt = offsetof(FILE_RENAME_INFO, FileName);
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<std::byte> buffer(
        std::max(sizeof(FILE_RENAME_INFO), nameAt + nameBytes + sizeof(wchar_t)));
    auto* info = new (buffer.data()) FILE_RENAME_INFO{};
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(buffer.data() + nameAt, target.data(), nameBytes);
    return SetFileInformationByHandle(entry, FileRenameInfo, info,
                                      static_cast<DWORD>(buffer.size()));
}

} // namespace

bool RenameWithoutReplacing(const NativePath& existing, const EntryIdentity& shown,
                            const NativePath& renamed, std::error_code& error) {
    error.clear();
    // One handle for the check and the rename: the entry checked is the entry renamed.
    const OwnedHandle entry = OpenEntry(existing, DELETE | FILE_READ_ATTRIBUTES);
    if (!entry) {
        error = LastWindowsError();
        return false;
    }
    if (shown != EntryIdentity()) {
        EntryIdentity now;
        if (!ReadIdentity(entry.get(), now)) {
            error = LastWindowsError();
            return false;
        }
        if (!SameEntry(shown, now)) {
            error = EntryError::NowOther;
            return false;
        }
    }
    if (RenameOpenEntry(entry.get(), renamed))
        return true;
    error = LastWindowsError();
    return false;
}

std::error_code CheckNewName(const NativePath& existing, const NativePath& renamed) {
    const NativePath name = FileNameOf(renamed);
    if (name.find_first_of(L"<>:\"/\\|?*") != NativePath::npos ||
        std::any_of(name.begin(), name.end(), [](wchar_t unit) { return unit < 32; }))
        return std::make_error_code(std::errc::invalid_argument);
    // The volume's own limit (255 on NTFS and FAT's long names), asked of its root.
    NativePath root(ExtendedPath(renamed).size() + 1, L'\0');
    DWORD longestName = 0;
    if (GetVolumePathNameW(ExtendedPath(renamed).c_str(), root.data(),
                           static_cast<DWORD>(root.size())) &&
        GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, &longestName, nullptr, nullptr,
                              0) &&
        name.size() > longestName)
        return std::make_error_code(std::errc::filename_too_long);
    WIN32_FILE_ATTRIBUTE_DATA taken;
    if (GetFileAttributesExW(ExtendedPath(renamed).c_str(), GetFileExInfoStandard, &taken)) {
        EntryState own, other;
        std::error_code error;
        // The same entry under the name in other letters, on a volume that ignores their case.
        if (ReadEntryState(existing, own, error) && ReadEntryState(renamed, other, error) &&
            own.identity.index != 0 && own.identity == other.identity)
            return {};
        return std::make_error_code(std::errc::file_exists);
    }
    return {};
}
