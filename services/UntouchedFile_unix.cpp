/*
 * Opens a file so that reading it leaves its access time alone, and accepts only a regular one. A
 * failure gives -1 and a reason with no descriptor left open; on success the caller owns the
 * descriptor.
 */
#include "UntouchedFile_unix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenUntouched(const NativePath& path, long long& size, std::string& whyNot) {
    const int descriptor =
        open(path.c_str(), O_RDONLY | O_NOATIME | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        whyNot = error == EPERM   ? "it is not yours, so its times cannot be changed"
                 : error == ELOOP ? "it is a symbolic link, and links are not followed"
                                  : "it cannot be read: " + std::string(std::strerror(error));
        return -1;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        whyNot = "it is not a regular file";
        return -1;
    }
    size = status.st_size;
    return descriptor;
}
