#include "Rename.h"

#include "EntryError.h"
#include "Statx_unix.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::error_code IdentityProblem(const NativePath& path, const EntryIdentity& shown) {
    struct statx status;
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &status) != 0)
        return LastSystemError();
    return SameEntry(shown, IdentityOf(status)) ? std::error_code()
                                                : make_error_code(EntryError::NowOther);
}

// For file systems without RENAME_NOREPLACE: a hard link fails atomically when the name is taken.
// Where there are no hard links (or for a folder) the check before the rename is the best left.
bool RenameWithoutNoReplaceFlag(const NativePath& existing, const NativePath& renamed,
                                std::error_code& error) {
    if (link(existing.c_str(), renamed.c_str()) == 0) {
        if (unlink(existing.c_str()) == 0)
            return true;
        error = LastSystemError();
        // Never two names for one file: the new one goes again, or the report says it stayed.
        if (unlink(renamed.c_str()) != 0)
            error = EntryError::BothNamesLeft;
        return false;
    }
    if (errno == EEXIST || errno == ENOENT) {
        error = LastSystemError();
        return false;
    }
    struct stat taken;
    if (lstat(renamed.c_str(), &taken) == 0) {
        error = std::make_error_code(std::errc::file_exists);
        return false;
    }
    if (std::rename(existing.c_str(), renamed.c_str()) == 0)
        return true;
    error = LastSystemError();
    return false;
}

} // namespace

bool RenameWithoutReplacing(const NativePath& existing, const EntryIdentity& shown,
                            const NativePath& renamed, std::error_code& error) {
    error = IdentityProblem(existing, shown);
    if (error)
        return false;
    if (renameat2(AT_FDCWD, existing.c_str(), AT_FDCWD, renamed.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS)
        return RenameWithoutNoReplaceFlag(existing, renamed, error);
    error = LastSystemError();
    return false;
}

std::error_code CheckNewName(const NativePath& existing, const NativePath& renamed) {
    const NativePath folder = FolderOf(renamed);
    errno = 0;
    const long longestName = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longestName < 0 && errno != 0)
        return LastSystemError();
    const std::size_t name = FileNameOf(renamed).size();
    if ((longestName > 0 && name > static_cast<std::size_t>(longestName)) ||
        renamed.size() >= PATH_MAX)
        return std::make_error_code(std::errc::filename_too_long);
    struct stat taken, own;
    if (lstat(renamed.c_str(), &taken) == 0) {
        if (lstat(existing.c_str(), &own) == 0 && own.st_dev == taken.st_dev &&
            own.st_ino == taken.st_ino)
            return {};
        return std::make_error_code(std::errc::file_exists);
    }
    if (errno != ENOENT)
        return LastSystemError();
    return {};
}
