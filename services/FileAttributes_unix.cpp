/*
 * Spreads the attribute bits over two places: a file's read-only bit lives in its permissions, the
 * other bits and a folder's read-only bit in a stored record. Reading merges the two and adds
 * hidden for a dot name. Replacing rewrites the record, which also holds the creation time, and
 * for files changes the permissions around that write.
 */
#include "FileAttributes.h"

#include "Statx_unix.h"
#include "StoredAttributes_unix.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// Samba and Wine show a dot-file as hidden.
bool IsDotName(const NativePath& path) {
    // Trailing slashes don't count: "/a/.b/" gives ".b". A path of slashes alone, or an empty one,
    // has no name.
    const auto end = path.find_last_not_of('/');
    if (end == NativePath::npos)
        return false;
    const auto start = path.find_last_of('/', end);
    const std::string_view name =
        std::string_view(path).substr(start == NativePath::npos ? 0 : start + 1,
                                      end - (start == NativePath::npos ? 0 : start + 1) + 1);
    return name.size() > 1 && name[0] == '.' && name != "..";
}

// A file's read-only bit is its owner's missing write permission, as Wine reads it; a folder's is
// only stored, like on Windows, so that files can still be created in it.
bool ChangeFileWritePermission(const NativePath& path, mode_t mode, bool readOnly,
                               std::error_code& error) {
    // Setting the bit takes write permission from everyone, clearing it gives it back to the owner
    // alone: 0664 becomes 0444, then 0644.
    const mode_t wanted =
        readOnly ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (wanted == mode || chmod(path.c_str(), wanted) == 0)
        return true;
    error = LastSystemError();
    return false;
}

} // namespace

std::uint32_t ReadAttributes(const NativePath& path) {
    struct statx status;
    std::error_code error;
    if (!StatPath(path, STATX_TYPE | STATX_MODE, status, error))
        return attr::Invalid;
    const bool isFolder = S_ISDIR(status.stx_mode);
    const auto stored = ReadStoredAttributes(path);
    std::uint32_t bits =
        stored ? stored->attributes & (attr::Hidden | attr::System | attr::Archive) : 0;
    if (isFolder)
        bits |= attr::Directory | (stored ? stored->attributes & attr::ReadOnly : 0);
    else if (!(status.stx_mode & S_IWUSR))
        bits |= attr::ReadOnly;
    if (IsDotName(path))
        bits |= attr::Hidden;
    return bits != 0 ? bits : attr::Normal;
}

bool ReplaceAttributes(const NativePath& path, std::uint32_t value, std::error_code& error) {
    error.clear();
    struct statx status;
    if (!StatPath(path, StatxTimes, status, error))
        return false;
    const bool isFolder = S_ISDIR(status.stx_mode);
    const std::uint32_t settable = value & attr::Settable;
    const std::uint32_t storedBits = settable | (isFolder ? attr::Directory : 0);
    const auto stored = ReadStoredAttributes(path);
    // The record is written whole, so the creation time is read first and handed back with the new
    // bits.
    const UtcMilliseconds created = CreatedTimeOf(status, stored);

    // Without user extended attributes only what the permissions carry can be set.
    const bool needsStore = (settable & ~attr::ReadOnly) != 0 || (isFolder && settable != 0);
    const auto store = [&](mode_t mode) {
        std::error_code storeError;
        if (WriteStoredAttributes(path, mode, storedBits, created, storeError))
            return true;
        // Linux keeps no user extended attributes on FIFOs, sockets and devices.
        const bool nowhereToStore = storeError == std::errc::not_supported ||
                                    (storeError == std::errc::operation_not_permitted &&
                                     !isFolder && !S_ISREG(status.stx_mode));
        // With nothing that must be stored, a file system without a place for the record is no
        // failure. The error stays in storeError, so the caller's remains clear.
        if (!needsStore && nowhereToStore)
            return true;
        error = storeError;
        return false;
    };
    mode_t mode = status.stx_mode;
    if (isFolder)
        return store(mode);
    const bool readOnly = settable & attr::ReadOnly;
    // Linux wants write permission on a file for its user extended attributes: it is granted
    // before the record is written and taken away only after.
    if (!readOnly) {
        if (!ChangeFileWritePermission(path, mode, false, error))
            return false;
        mode |= S_IWUSR;
    }
    return store(mode) && (!readOnly || ChangeFileWritePermission(path, mode, true, error));
}
