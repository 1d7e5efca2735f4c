#pragma once

#include "Entry.h"
#include "LocalTime.h"
#include "NativePath.h"

#include <sys/stat.h>
#include <system_error>

constexpr unsigned StatxTimes =
    STATX_TYPE | STATX_MODE | STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME;

std::error_code LastSystemError();
UtcMilliseconds MillisecondsOf(const struct statx_timestamp& stamp);
ExactTime ExactOf(const struct statx_timestamp& stamp);

// What a statx asked for STATX_INO (and STATX_BTIME where the file system keeps it) says the
// entry is.
EntryIdentity IdentityOf(const struct statx& status);

EntryKind KindOf(mode_t mode);
