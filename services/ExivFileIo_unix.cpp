#include "ExivFileIo.h"

#include <exiv2/error.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// The kernel leaves the last-access time alone only for the file's owner (or a process allowed
// to act as any owner): anyone else cannot set its times either.
std::unique_ptr<ExivFileIo> ExivFileIo::OpenUntouched(const NativePath& path, std::string& whyNot) {
    const int descriptor =
        ::open(path.c_str(), O_RDONLY | O_NOATIME | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        const int error = errno;
        whyNot = error == EPERM   ? "it is not yours, so its times cannot be changed"
                 : error == ELOOP ? "it is a symbolic link, and links are not followed"
                                  : "it cannot be read: " + std::string(std::strerror(error));
        return nullptr;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        whyNot = "it is not a regular file";
        return nullptr;
    }
    return std::make_unique<ExivFileIo>(descriptor, status.st_size, path);
}

long long ExivFileIo::readAt(Exiv2::byte* into, std::size_t count, long long offset) {
    for (;;) {
        const ssize_t got = pread(file_, into, count, static_cast<off_t>(offset));
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            error_ = errno;
            return -1;
        }
    }
}

void* ExivFileIo::mapAll() {
    void* mapped = ::mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_PRIVATE, file_, 0);
    if (mapped == MAP_FAILED)
        throw Exiv2::Error(Exiv2::kerCallFailed, path_, std::strerror(errno), "mmap");
    return mapped;
}

bool ExivFileIo::unmap(void* mapped) {
    return ::munmap(mapped, static_cast<size_t>(size_)) == 0;
}

void ExivFileIo::closeFile() {
    ::close(file_);
}
