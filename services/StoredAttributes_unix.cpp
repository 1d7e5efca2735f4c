/*
 * Keeps a file's attributes and creation time in one extended attribute, and chooses the creation
 * time to show from that record or from the statx times.
 */
#include "StoredAttributes_unix.h"

#include "Statx_unix.h"

#include <algorithm>
#include <sys/xattr.h>

namespace {
constexpr const char* AttributeName = "user.DOSATTRIB";
}

std::optional<DosAttrib> ReadStoredAttributes(const NativePath& path) {
    // Larger than any version's record; a longer value is not one of them.
    char value[256];
    const ssize_t size = getxattr(path.c_str(), AttributeName, value, sizeof value);
    // A missing attribute and a value too long for the buffer both return -1; an empty value
    // returns 0.
    if (size <= 0)
        return std::nullopt;
    return ParseDosAttrib(std::string_view(value, static_cast<std::size_t>(size)));
}

bool WriteStoredAttributes(const NativePath& path, mode_t mode, std::uint32_t attributes,
                           UtcMilliseconds created, std::error_code& error) {
    const std::string value = FormatDosAttrib(attributes, NtTimeFromUtcMilliseconds(created));
    // A file with mode 0444 has 0644 during the write and 0444 again after it. The mask 07777
    // drops the file type bits, which chmod does not take.
    const bool lendWrite = !S_ISDIR(mode) && !(mode & S_IWUSR);
    if (lendWrite && chmod(path.c_str(), (mode | S_IWUSR) & 07777) != 0) {
        error = LastSystemError();
        return false;
    }
    const bool written = setxattr(path.c_str(), AttributeName, value.data(), value.size(), 0) == 0;
    if (!written)
        error = LastSystemError();
    // The permission is taken back even when the write failed, but then the write's own error is
    // the one kept.
    if (lendWrite && chmod(path.c_str(), mode & 07777) != 0 && written) {
        error = LastSystemError();
        return false;
    }
    return written;
}

UtcMilliseconds CreatedTimeOf(const struct statx& status, const std::optional<DosAttrib>& stored) {
    if (stored && stored->createTime)
        return UtcMillisecondsFromNtTime(*stored->createTime);
    if (status.stx_mask & STATX_BTIME)
        return MillisecondsOf(status.stx_btime);
    return std::min({MillisecondsOf(status.stx_mtime), MillisecondsOf(status.stx_ctime),
                     MillisecondsOf(status.stx_atime)});
}
