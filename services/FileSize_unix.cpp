/*
 * Asks statx for the type and size alone; a folder and a failed call both give 0.
 */
#include "FileSize.h"

#include "Statx_unix.h"

std::int64_t FileSizeOf(const NativePath& path) {
    struct statx status;
    std::error_code error;
    if (!StatPath(path, STATX_TYPE | STATX_SIZE, status, error) || S_ISDIR(status.stx_mode))
        return 0;
    return static_cast<std::int64_t>(status.stx_size);
}
