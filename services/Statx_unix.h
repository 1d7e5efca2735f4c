#pragma once

#include "LocalTime.h"
#include "NativePath.h"

#include <sys/stat.h>
#include <system_error>

constexpr unsigned StatxTimes =
    STATX_TYPE | STATX_MODE | STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME;

std::error_code LastSystemError();
UtcMilliseconds MillisecondsOf(const struct statx_timestamp& stamp);
