#include "WinHandle_win.h"

#include "WinPath_win.h"

#include <cstring>

OwnedHandle OpenEntry(const NativePath& path, DWORD access, Links links) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS |
                        (links == Links::Itself ? FILE_FLAG_OPEN_REPARSE_POINT : DWORD{0});
    const HANDLE handle = CreateFileW(ExtendedPath(path).c_str(), access,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, flags, nullptr);
    return OwnedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

bool ReadIdentity(HANDLE entry, EntryIdentity& identity) {
    // The 128-bit id where the file system has one (ReFS ids need all of it), with its 64-bit
    // volume serial number; else the 64-bit index and the 32-bit serial. A volume gives one or the
    // other for all its entries, so two looks at one entry always agree.
    FILE_ID_INFO id;
    if (GetFileInformationByHandleEx(entry, FileIdInfo, &id, sizeof id)) {
        identity = {id.VolumeSerialNumber, IndexOf(id.FileId)};
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(entry, &info))
        return false;
    identity = {info.dwVolumeSerialNumber,
                static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    return true;
}

std::uint64_t IndexOf(const FILE_ID_128& id) {
    // NTFS's file reference (its sequence number included) fills the low half and stays as it is.
    // A longer one (ReFS) is folded into 64 bits: two entries then match only by rare chance.
    std::uint64_t low, high;
    std::memcpy(&low, id.Identifier, sizeof low);
    std::memcpy(&high, id.Identifier + sizeof low, sizeof high);
    return low ^ high;
}

std::uint64_t IndexOf(const LARGE_INTEGER& id) {
    // All bits set: the file system has no 64-bit id for this entry.
    return id.QuadPart == -1 ? 0 : static_cast<std::uint64_t>(id.QuadPart);
}
