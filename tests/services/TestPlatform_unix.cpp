/*
 * Gives the shared test helpers their Linux form with plain system calls; the two that report a
 * system failure do it differently, the probe by returning false and the stamp setter by throwing.
 */
#include "TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <system_error>

bool RunningUnderWine() {
    return false;
}

bool HasUserExtendedAttributes(const NativePath& folder) {
    const char value = '1';
    // Trying a real write is the test: any failure counts as no support.
    if (setxattr(folder.c_str(), "user.quorvane-probe", &value, 1, 0) != 0)
        return false;
    removexattr(folder.c_str(), "user.quorvane-probe");
    return true;
}

void SetStampsForTest(const NativePath& path, std::int64_t modifiedUtcMs,
                      std::int64_t accessedUtcMs) {
    const auto timespecOf = [](std::int64_t ms) {
        return timespec{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000 * 1'000'000)};
    };
    // utimensat takes the access time first, the reverse of this function's parameters.
    const timespec times[2] = {timespecOf(accessedUtcMs), timespecOf(modifiedUtcMs)};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::system_error(errno, std::generic_category(), "utimensat");
}

void PointJournalFolderAt(const NativePath& folder) {
    setenv("XDG_STATE_HOME", folder.c_str(), 1);
}
