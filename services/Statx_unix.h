#pragma once

#include "LocalTime.h"
#include "NativePath.h"

#include <sys/stat.h>
#include <system_error>

constexpr unsigned StatxTimes =
    STATX_TYPE | STATX_MODE | STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME;

// statx on the path, following symbolic links; never opens the file.
bool StatPath(const NativePath& path, unsigned mask, struct statx& result, std::error_code& error);

std::error_code LastSystemError();

UtcMilliseconds MillisecondsOf(const struct statx_timestamp& stamp);
