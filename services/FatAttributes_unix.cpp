#include "FatAttributes_unix.h"

#include "EntryError.h"
#include "FileAttributes.h"
#include "OpenEntry_unix.h"
#include "Statx_unix.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

std::optional<bool> HasFatAttributeCalls(const NativePath& path) {
    OpenEntry entry;
    if (entry.Open(path, true) || !entry.OpenedForReading())
        return std::nullopt;
    std::uint32_t bits = 0;
    if (entry.Control(FAT_IOCTL_GET_ATTRIBUTES, &bits) == 0)
        return true;
    return errno == ENOTTY || errno == EINVAL ? std::optional(false) : std::nullopt;
}

std::error_code GetFatAttributes(const OpenEntry& entry, std::uint32_t& bits) {
    std::uint32_t value = 0;
    if (entry.Control(FAT_IOCTL_GET_ATTRIBUTES, &value) != 0)
        return LastSystemError();
    bits = value;
    return {};
}

std::error_code SetFatAttributes(const OpenEntry& entry, std::uint32_t bits) {
    std::uint32_t value = bits & ~attr::Directory;
    if (entry.Control(FAT_IOCTL_SET_ATTRIBUTES, &value) != 0)
        return LastSystemError();
    std::uint32_t kept = 0;
    if (const std::error_code error = GetFatAttributes(entry, kept))
        return error;
    return (kept & attr::Settable) == (bits & attr::Settable)
               ? std::error_code()
               : std::error_code(EntryError::AttributesNotKept);
}
