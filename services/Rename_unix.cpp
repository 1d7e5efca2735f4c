#include "Rename.h"

#include "Statx_unix.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// For file systems without RENAME_NOREPLACE: a hard link fails atomically when the name is taken.
// Where there are no hard links (or for a folder) the check before the rename is the best left.
bool RenameWithoutNoReplaceFlag(const NativePath& existing, const NativePath& renamed,
                                std::error_code& error) {
    if (link(existing.c_str(), renamed.c_str()) == 0) {
        if (unlink(existing.c_str()) == 0)
            return true;
        error = LastSystemError();
        unlink(renamed.c_str());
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

bool RenameWithoutReplacing(const NativePath& existing, const NativePath& renamed,
                            std::error_code& error) {
    error.clear();
    if (renameat2(AT_FDCWD, existing.c_str(), AT_FDCWD, renamed.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS)
        return RenameWithoutNoReplaceFlag(existing, renamed, error);
    error = LastSystemError();
    return false;
}
