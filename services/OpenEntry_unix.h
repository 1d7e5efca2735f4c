#pragma once

#include "NativePath.h"

#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>
#include <system_error>
#include <time.h>

// One entry opened as itself (a link as the link, never its target), without reading or writing
// its content. Every call made through it reaches the same entry, whatever happens to its name
// meanwhile. Calls return what the system call returns, with errno set.
class OpenEntry {
public:
    OpenEntry() = default;
    ~OpenEntry();
    OpenEntry(const OpenEntry&) = delete;
    OpenEntry& operator=(const OpenEntry&) = delete;

    // `plainOpen`: the entry was a file or a folder on a volume of the kernel's own, where an
    // open for reading has no effect but the open itself and takes every call directly.
    std::error_code Open(const NativePath& path, bool plainOpen);

    // Opened for reading, which takes every call directly, rather than only as a path.
    bool OpenedForReading() const { return plain_; }

    int Statx(unsigned mask, struct statx& status) const;
    int SetTimes(const timespec (&times)[2]) const;
    ssize_t GetAttribute(const char* name, void* value, std::size_t size) const;
    int SetAttribute(const char* name, const void* value, std::size_t size) const;
    int RemoveAttribute(const char* name) const;
    int Chmod(mode_t mode) const;
    // A driver's own call (ioctl); only an entry opened for reading takes one.
    int Control(unsigned long request, void* argument) const;

private:
    int descriptor_ = -1;
    bool plain_ = false;
    // A descriptor opened only as a path takes no extended-attribute call and no chmod: its own
    // name in /proc stands for exactly this entry.
    char selfPath_[32] = {};
};
