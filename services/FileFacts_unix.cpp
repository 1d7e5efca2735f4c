/*
 * Reads a path's kind and times with statx and writes them back by two routes: modified and
 * accessed times through utimensat, the creation time through the stored attribute record. The
 * routes are independent, so one can succeed where the other fails; the result is true only when
 * every asked time was written.
 */
#include "FileFacts.h"

#include "FileAttributes.h"
#include "Statx_unix.h"
#include "StoredAttributes_unix.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

timespec TimespecOf(const std::optional<UtcMilliseconds>& stamp) {
    if (!stamp)
        return {0, UTIME_OMIT};
    const UtcMilliseconds ms = *stamp;
    // Rounds down, since the nanoseconds must not be negative even before 1970: -1 ms becomes
    // second -1 and 999,000,000 ns.
    const std::int64_t seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    return {static_cast<time_t>(seconds), static_cast<long>((ms - seconds * 1000) * 1'000'000)};
}

// The bits a new record starts from when the file has none yet.
std::uint32_t BitsOf(const struct statx& status) {
    if (S_ISDIR(status.stx_mode))
        return attr::Directory;
    return (status.stx_mode & S_IWUSR) ? 0 : attr::ReadOnly;
}

bool WriteCreatedTime(const NativePath& path, UtcMilliseconds created, std::error_code& error) {
    struct statx status;
    if (!StatPath(path, STATX_TYPE | STATX_MODE, status, error))
        return false;
    // Bits and creation time share one record, so the bits already there are written again with
    // the new time.
    const auto stored = ReadStoredAttributes(path);
    return WriteStoredAttributes(path, status.stx_mode,
                                 stored ? stored->attributes : BitsOf(status), created, error);
}

} // namespace

bool ReadFileFacts(const NativePath& path, FileFacts& facts, std::error_code& error) {
    struct statx status;
    if (!StatPath(path, StatxTimes, status, error))
        return false;
    facts.isFolder = S_ISDIR(status.stx_mode);
    facts.stamps.modified = MillisecondsOf(status.stx_mtime);
    facts.stamps.accessed = MillisecondsOf(status.stx_atime);
    facts.stamps.created = CreatedTimeOf(status, ReadStoredAttributes(path));
    return true;
}

bool WriteFileStamps(const NativePath& path, const StampChange& change, std::error_code& error) {
    bool written = true;
    if (change.modified || change.accessed) {
        // utimensat takes the access time first, then the modification time.
        const timespec times[2] = {TimespecOf(change.accessed), TimespecOf(change.modified)};
        if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
            error = LastSystemError();
            written = false;
        }
    }
    // Linux cannot change a birth time: the creation time goes where Samba and Wine read it.
    if (change.created) {
        std::error_code createdError;
        if (!WriteCreatedTime(path, *change.created, createdError)) {
            // When both routes fail, the caller gets the first error.
            if (written)
                error = createdError;
            written = false;
        }
    }
    return written;
}
