#include "Statx_unix.h"

#include <cerrno>
#include <fcntl.h>

std::error_code LastSystemError() {
    return {errno, std::generic_category()};
}

UtcMilliseconds MillisecondsOf(const struct statx_timestamp& stamp) {
    // tv_nsec is never negative, so this floors for stamps before 1970 too.
    return stamp.tv_sec * 1000 + stamp.tv_nsec / 1'000'000;
}
