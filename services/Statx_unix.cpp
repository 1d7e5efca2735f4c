/*
 * Converts what statx and errno report into the program's own time, identity, kind and error
 * values, without keeping any state.
 */
#include "Statx_unix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/sysmacros.h>

std::error_code LastSystemError() {
    // Call this before anything else that may set errno, such as a close.
    return {errno, std::generic_category()};
}

UtcMilliseconds MillisecondsOf(const struct statx_timestamp& stamp) {
    // tv_nsec is never negative, so this floors for stamps before 1970 too.
    return stamp.tv_sec * 1000 + stamp.tv_nsec / 1'000'000;
}

ExactTime ExactOf(const struct statx_timestamp& stamp) {
    return {stamp.tv_sec, stamp.tv_nsec};
}

EntryIdentity IdentityOf(const struct statx& status) {
    EntryIdentity identity{makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino};
    // Without this bit stx_btime means nothing, so the birth time keeps its default.
    if (status.stx_mask & STATX_BTIME)
        identity.birthNanoseconds =
            status.stx_btime.tv_sec * 1'000'000'000 + status.stx_btime.tv_nsec;
    return identity;
}

EntryKind KindOf(mode_t mode) {
    if (S_ISREG(mode))
        return EntryKind::File;
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISLNK(mode))
        return EntryKind::Link;
    return EntryKind::Other;
}
