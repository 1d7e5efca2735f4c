#include "Volume_unix.h"

#include "NtfsMetadata_unix.h"

#include <climits>
#include <compare>
#include <linux/magic.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace {

struct MountKey {
    bool lasting = false; // a mount's own number rather than its device's
    std::uint64_t number = 0;
    auto operator<=>(const MountKey&) const = default;
};

// Older C libraries name the field that holds the mount's number only as padding.
template <class Status> std::uint64_t MountNumberOf(const Status& status) {
    if constexpr (requires { status.stx_mnt_id; })
        return status.stx_mnt_id;
    else
        return status.__statx_pad2[0];
}

// A mount's lasting number is never given out again. Without it (older kernels), a block
// device's number stands for its file system while it is mounted; the numbers of device-less
// mounts are given to whatever is mounted next, so those are never remembered.
std::optional<MountKey> KeyOf(const struct statx& status) {
    if (status.stx_mask & StatxMountId)
        return MountKey{true, MountNumberOf(status)};
    if (status.stx_dev_major != 0)
        return MountKey{false, makedev(status.stx_dev_major, status.stx_dev_minor)};
    return std::nullopt;
}

bool KeepsWhatItIsGiven(const NativePath& path) {
    struct statfs volume;
    if (statfs(path.c_str(), &volume) != 0)
        return false;
    switch (volume.f_type) {
    case EXT4_SUPER_MAGIC: // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

} // namespace

VolumeFacts FactsOfVolume(const NativePath& path, const struct statx& status) {
    static std::mutex guard;
    static std::map<MountKey, VolumeFacts> known;
    const std::optional<MountKey> key = KeyOf(status);
    if (key) {
        const std::lock_guard lock(guard);
        if (const auto found = known.find(*key); found != known.end())
            return found->second;
    }
    // A link tells nothing of its volume: its attributes are nowhere, and the path leads on.
    if (S_ISLNK(status.stx_mode))
        return {};
    VolumeFacts facts;
    facts.ntfs = HasNtfsAttributes(path);
    facts.keepsWhatItIsGiven = key && key->lasting && !facts.ntfs && KeepsWhatItIsGiven(path);
    if (key) {
        const std::lock_guard lock(guard);
        known.emplace(*key, facts);
    }
    return facts;
}

bool WithinKeptRange(UtcMilliseconds stamp) {
    // Whole seconds that fit 32 bits, the narrowest such a volume may have.
    constexpr UtcMilliseconds first = static_cast<UtcMilliseconds>(INT_MIN) * 1000;
    constexpr UtcMilliseconds afterLast = (static_cast<UtcMilliseconds>(INT_MAX) + 1) * 1000;
    return stamp >= first && stamp < afterLast;
}
