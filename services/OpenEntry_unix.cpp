#include "OpenEntry_unix.h"

#include "Statx_unix.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

OpenEntry::~OpenEntry() {
    if (descriptor_ >= 0)
        close(descriptor_);
}

std::error_code OpenEntry::Open(const NativePath& path) {
    descriptor_ = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor_ < 0)
        return LastSystemError();
    std::snprintf(selfPath_, sizeof selfPath_, "/proc/self/fd/%d", descriptor_);
    return {};
}

int OpenEntry::Statx(unsigned mask, struct statx& status) const {
    return statx(descriptor_, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, mask, &status);
}

int OpenEntry::SetTimes(const timespec (&times)[2]) const {
    return utimensat(descriptor_, "", times, AT_EMPTY_PATH);
}

ssize_t OpenEntry::GetAttribute(const char* name, void* value, std::size_t size) const {
    return getxattr(selfPath_, name, value, size);
}

int OpenEntry::SetAttribute(const char* name, const void* value, std::size_t size) const {
    return setxattr(selfPath_, name, value, size, 0);
}

int OpenEntry::RemoveAttribute(const char* name) const {
    return removexattr(selfPath_, name);
}

int OpenEntry::Chmod(mode_t mode) const {
    return chmod(selfPath_, mode);
}
