#include "Volume_unix.h"

#include "EntryError.h"
#include "FatAttributes_unix.h"
#include "NtfsMetadata_unix.h"

#include <climits>
#include <compare>
#include <linux/magic.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/statfs.h>
#include <sys/statvfs.h>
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

// statfs's names of the volumes with rules of their own (those <linux/magic.h> lacks).
constexpr unsigned long ExfatMagic = 0x2011BAB0;
constexpr unsigned long Ntfs3Magic = 0x7366746E;
constexpr unsigned long Smb2Magic = 0xFE534D42;
constexpr unsigned long CifsMagic = 0xFF534D42;
constexpr unsigned long UdfMagic = 0x15013346;

VolumeKind KindOfVolume(const struct statfs& volume) {
    switch (static_cast<unsigned long>(volume.f_type)) {
    case MSDOS_SUPER_MAGIC:
        return VolumeKind::Vfat;
    case ExfatMagic:
        return VolumeKind::Exfat;
    case Ntfs3Magic:
        return VolumeKind::Ntfs3;
    case Smb2Magic:
    case CifsMagic:
        return VolumeKind::Smb;
    case ISOFS_SUPER_MAGIC:
    case UdfMagic:
        return VolumeKind::Disc;
    default:
        return VolumeKind::Other;
    }
}

bool KeepsWhatItIsGiven(const struct statfs& volume) {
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

// Where the entry's attributes are on a volume of this kind; empty when that cannot be told from
// this entry. Older exFAT drivers have no attribute calls: there only read-only is kept, in the
// permissions, as on any volume without a place for the record.
std::optional<KeptIn> KeptInOn(VolumeKind kind, const NativePath& path) {
    switch (kind) {
    case VolumeKind::Vfat:
        return KeptIn::Fat;
    case VolumeKind::Exfat:
        if (const std::optional<bool> calls = HasFatAttributeCalls(path))
            return *calls ? KeptIn::Fat : KeptIn::Record;
        return std::nullopt;
    case VolumeKind::Ntfs3:
        return KeptIn::Ntfs;
    case VolumeKind::Smb:
        return KeptIn::Smb;
    default:
        // ntfs-3g, through FUSE, shows NTFS's own bits as they are.
        return HasNtfsAttributes(path) ? KeptIn::Ntfs : KeptIn::Record;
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
    struct statfs volume;
    if (statfs(path.c_str(), &volume) != 0)
        return facts; // nothing is remembered of a volume that was not seen
    facts.kind = KindOfVolume(volume);
    const std::optional<KeptIn> keptIn = KeptInOn(facts.kind, path);
    // Not known from an entry that cannot be opened: the usual case is taken for it alone.
    facts.keptIn = keptIn.value_or(KeptIn::Fat);
    if (facts.kind == VolumeKind::Disc)
        facts.unchangeable = EntryError::OnDisc;
    else if (volume.f_flags & ST_RDONLY)
        facts.unchangeable = EntryError::OnReadOnlyVolume;
    facts.keepsWhatItIsGiven =
        key && key->lasting && facts.keptIn == KeptIn::Record && KeepsWhatItIsGiven(volume);
    if (key && keptIn) {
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
