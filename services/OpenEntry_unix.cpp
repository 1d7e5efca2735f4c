#include "OpenEntry_unix.h"

#include "Statx_unix.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

OpenEntry::~OpenEntry() {
    if (descriptor_ >= 0)
        close(descriptor_);
}

std::error_code OpenEntry::Open(const NativePath& path, bool plainOpen) {
    if (plainOpen) {
        // Non-blocking and never a controlling terminal, should anything else have been put in
        // the entry's place: it is checked before anything is written.
        descriptor_ = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        plain_ = descriptor_ >= 0;
        // ELOOP means a link stands there, which O_NOFOLLOW refuses. Other failures, such as a
        // missing read permission, go on to the O_PATH attempt.
        if (!plain_ && (errno == ENOENT || errno == ELOOP))
            return LastSystemError();
    }
    if (!plain_) {
        // Without read permission, or for anything but a file or a folder.
        descriptor_ = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor_ < 0)
            return LastSystemError();
        std::snprintf(selfPath_, sizeof selfPath_, "/proc/self/fd/%d", descriptor_);
    }
    return {};
}

int OpenEntry::Statx(unsigned mask, struct statx& status) const {
    // A network client's cached status may be older than a change just made through it.
    return statx(descriptor_, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, mask, &status);
}

int OpenEntry::SetTimes(const timespec (&times)[2]) const {
    return plain_ ? futimens(descriptor_, times) : utimensat(descriptor_, "", times, AT_EMPTY_PATH);
}

ssize_t OpenEntry::GetAttribute(const char* name, void* value, std::size_t size) const {
    // The name under /proc is itself a link, so the form that follows links is needed to reach the
    // entry.
    return plain_ ? fgetxattr(descriptor_, name, value, size)
                  : getxattr(selfPath_, name, value, size);
}

int OpenEntry::SetAttribute(const char* name, const void* value, std::size_t size) const {
    // Flags of 0 create the attribute or replace it, whichever applies.
    return plain_ ? fsetxattr(descriptor_, name, value, size, 0)
                  : setxattr(selfPath_, name, value, size, 0);
}

int OpenEntry::RemoveAttribute(const char* name) const {
    return plain_ ? fremovexattr(descriptor_, name) : removexattr(selfPath_, name);
}

int OpenEntry::Chmod(mode_t mode) const {
    // fchmod fails with EBADF on an O_PATH descriptor.
    return plain_ ? fchmod(descriptor_, mode) : chmod(selfPath_, mode);
}

int OpenEntry::Control(unsigned long request, void* argument) const {
    if (!plain_) {
        errno = EBADF;
        return -1;
    }
    return ioctl(descriptor_, request, argument);
}
