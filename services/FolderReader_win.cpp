#include "FolderReader.h"

#include "KeptAccess_win.h"
#include "WinError_win.h"
#include "WinHandle_win.h"
#include "WinPath_win.h"

#include <cstddef>
#include <string_view>

namespace {

// Room for some hundreds of entries per request.
constexpr std::size_t BatchBytes = 64 * 1024;

struct Listed {
    std::wstring_view name;
    DWORD attributes;
    EntryIdentity identity; // zero where the listing has no index
};

bool isDotOrDotDot(std::wstring_view name) {
    return name == L"." || name == L"..";
}

// A file system that lists no entries in this form refuses the class itself.
bool formUnknown(DWORD code) {
    return code == ERROR_INVALID_PARAMETER || code == ERROR_NOT_SUPPORTED ||
           code == ERROR_INVALID_FUNCTION || code == ERROR_CALL_NOT_IMPLEMENTED;
}

// Hands every record of the batch already in `batch`, and of the ones after it, to `each`; the
// code the last request ended with.
template <class Record, class Each>
DWORD eachRecord(HANDLE folder, FILE_INFO_BY_HANDLE_CLASS next, std::vector<std::byte>& batch,
                 std::uint64_t volume, Each& each) {
    do {
        for (const std::byte* at = batch.data();;) {
            const auto& record = *reinterpret_cast<const Record*>(at);
            const std::wstring_view name(record.FileName, record.FileNameLength / sizeof(wchar_t));
            const std::uint64_t index = IndexOf(record.FileId);
            if (!isDotOrDotDot(name))
                each(Listed{name, record.FileAttributes,
                            index ? EntryIdentity{volume, index} : EntryIdentity()});
            if (record.NextEntryOffset == 0)
                break;
            at += record.NextEntryOffset;
        }
    } while (
        GetFileInformationByHandleEx(folder, next, batch.data(), static_cast<DWORD>(batch.size())));
    return GetLastError();
}

// The folder opened for listing. Reading its entries marks it as accessed, unless the handle is
// told not to, which needs the right to write its attributes: where that is refused it is opened
// for listing only, and `untouched` is false.
OwnedHandle openFolder(const NativePath& folder, bool& untouched) {
    constexpr DWORD Listing = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    if (OwnedHandle handle = OpenEntry(folder, Listing | FILE_WRITE_ATTRIBUTES, Links::Followed)) {
        // All bits set: nothing done through this handle moves the last-access time.
        const FILETIME unmarked{0xFFFFFFFF, 0xFFFFFFFF};
        untouched = SetFileTime(handle.get(), nullptr, &unmarked, nullptr);
        if (untouched)
            return handle;
    }
    untouched = false;
    return OpenEntry(folder, Listing, Links::Followed);
}

// Lists the entries of the open folder `folder`, whose own identity is `own`; the reason when
// that fails.
template <class Each>
std::error_code listEntries(HANDLE folder, const EntryIdentity& own, Each& each) {
    // The entries are on the folder's volume: a mount point inside it is listed itself.
    const std::uint64_t volume = own.volume;
    std::vector<std::byte> batch(BatchBytes);
    const auto first = [&](FILE_INFO_BY_HANDLE_CLASS restart) {
        return GetFileInformationByHandleEx(folder, restart, batch.data(),
                                            static_cast<DWORD>(batch.size()));
    };
    // The 128-bit ids where the file system lists them, as ReadEntryState reads them (ReFS needs
    // them); else the 64-bit ones (NTFS's are the same number; Wine lists only these).
    DWORD code;
    if (first(FileIdExtdDirectoryRestartInfo)) {
        code =
            eachRecord<FILE_ID_EXTD_DIR_INFO>(folder, FileIdExtdDirectoryInfo, batch, volume, each);
    } else {
        code = GetLastError();
        if (formUnknown(code))
            code = first(FileIdBothDirectoryRestartInfo)
                       ? eachRecord<FILE_ID_BOTH_DIR_INFO>(folder, FileIdBothDirectoryInfo, batch,
                                                           volume, each)
                       : GetLastError();
    }
    // An empty drive root has no entry at all, not even ".".
    return code == ERROR_NO_MORE_FILES || code == ERROR_FILE_NOT_FOUND ? std::error_code()
                                                                       : WindowsError(code);
}

// Calls `each` for every entry but "." and "..", with its identity from the same pass; the reason
// when the folder cannot be read.
template <class Each> std::error_code forEachEntry(const NativePath& folder, Each each) {
    bool untouched = false;
    const OwnedHandle handle = openFolder(folder, untouched);
    EntryIdentity own;
    FILE_STANDARD_INFO standard;
    if (!handle || !ReadIdentity(handle.get(), own) ||
        !GetFileInformationByHandleEx(handle.get(), FileStandardInfo, &standard, sizeof standard))
        return LastWindowsError();
    if (!standard.Directory)
        return WindowsError(ERROR_DIRECTORY);
    // Should the listing mark it all the same, its last access is put back.
    const KeptAccess kept(handle.get(), untouched);
    return listEntries(handle.get(), own, each);
}

FolderEntry entryFor(const NativePath& folder, const Listed& listed) {
    FolderEntry entry;
    entry.name = listed.name;
    entry.path = ChildOf(folder, entry.name);
    entry.identity = listed.identity;
    if (listed.attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        entry.kind = EntryKind::Link;
    else
        entry.kind =
            listed.attributes & FILE_ATTRIBUTE_DIRECTORY ? EntryKind::Folder : EntryKind::File;
    return entry;
}

} // namespace

std::error_code ReadFolder(const NativePath& folder, std::vector<SubFolder>* subFolders,
                           const std::function<void(FolderEntry&& entry)>& nonFolder) {
    return forEachEntry(folder, [&](const Listed& listed) {
        // A link to a folder carries the folder bit itself, so it counts as a folder.
        if (!(listed.attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (nonFolder)
                nonFolder(entryFor(folder, listed));
        } else if (subFolders) {
            subFolders->push_back({entryFor(folder, listed)});
        }
    });
}
