/*
 * Reads and sets access times through lstat and utimensat, both on a symbolic link itself and not
 * on its target.
 */
#include "tests/support/TestPhotos.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>

namespace {

std::int64_t nanoseconds(const timespec& time) {
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

} // namespace

std::int64_t AccessTimeOf(const NativePath& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        throw std::runtime_error("cannot read the times of " + path);
    return nanoseconds(status.st_atim);
}

std::int64_t AgeAccessTime(const NativePath& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        throw std::runtime_error("cannot read the times of " + path);
    // For a file modified at second 1,000,000 the access time becomes 913,600.123456789; the
    // modified time is handed back unchanged because utimensat sets both.
    const timespec times[2] = {{status.st_mtim.tv_sec - 86'400, 123'456'789}, status.st_mtim};
    if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("cannot set the times of " + path);
    return nanoseconds(times[0]);
}
