#include "NtfsMetadata_unix.h"

#include "DosAttrib.h"
#include "FileAttributes.h"
#include "OpenEntry_unix.h"
#include "Statx_unix.h"

#include <cerrno>
#include <sys/xattr.h>

namespace {

constexpr const char* AttributesName = "system.ntfs_attrib_be";
constexpr const char* CreatedName = "system.ntfs_crtime_be";

// The first byte ends up highest: 00 00 01 02 gives 0x0102, whatever the processor's own byte
// order.
template <std::size_t Size> std::uint64_t FromBigEndian(const unsigned char (&bytes)[Size]) {
    std::uint64_t value = 0;
    for (const unsigned char byte : bytes)
        value = (value << 8) | byte;
    return value;
}

// Fills from the last byte backwards, so 0x0102 in 4 bytes becomes 00 00 01 02; bits beyond the
// array's size are dropped.
template <std::size_t Size> void ToBigEndian(std::uint64_t value, unsigned char (&bytes)[Size]) {
    for (std::size_t i = Size; i-- > 0; value >>= 8)
        bytes[i] = static_cast<unsigned char>(value & 0xFF);
}

// Reads a fixed-size big-endian value; false when the entry has none.
template <std::size_t Size>
std::error_code ReadBigEndian(const NativePath& path, const char* name, std::uint64_t& value,
                              bool& present) {
    unsigned char bytes[Size];
    // The "l" form reads a link's own attribute instead of its target's.
    const ssize_t size = lgetxattr(path.c_str(), name, bytes, Size);
    present = size == static_cast<ssize_t>(Size);
    // A value shorter than expected is an error, while a missing attribute or a file system
    // without such attributes is not: `present` is then false and `value` stays as it was.
    if (present)
        value = FromBigEndian(bytes);
    else if (size >= 0)
        return std::make_error_code(std::errc::illegal_byte_sequence);
    else if (errno != ENODATA && errno != ENOTSUP)
        return LastSystemError();
    return {};
}

template <std::size_t Size>
std::error_code WriteBigEndian(const OpenEntry& entry, const char* name, std::uint64_t value) {
    unsigned char bytes[Size];
    ToBigEndian(value, bytes);
    return entry.SetAttribute(name, bytes, Size) == 0 ? std::error_code() : LastSystemError();
}

// The bits, then the creation time; the old bits go back when the time cannot be set.
std::error_code WriteBoth(const OpenEntry& entry, std::uint32_t old, std::uint32_t bits,
                          const std::optional<UtcMilliseconds>& created) {
    // Unchanged bits are not written, so a call that sets only the time touches one attribute.
    if (bits != old) {
        if (const std::error_code error = WriteBigEndian<4>(entry, AttributesName, bits))
            return error;
    }
    if (created) {
        const auto ntTime = static_cast<std::uint64_t>(NtTimeFromUtcMilliseconds(*created));
        if (const std::error_code error = WriteBigEndian<8>(entry, CreatedName, ntTime)) {
            if (bits != old)
                WriteBigEndian<4>(entry, AttributesName, old);
            return error;
        }
    }
    return {};
}

} // namespace

bool HasNtfsAttributes(const NativePath& path) {
    unsigned char bits[4];
    // A failure returns -1, which turns into a huge unsigned number in this comparison and so
    // never equals 4.
    return lgetxattr(path.c_str(), AttributesName, bits, sizeof bits) == sizeof bits;
}

void ReadNtfsMetadata(const NativePath& path, EntryState& state, const struct statx& status) {
    state.keptIn = KeptIn::Ntfs;
    std::uint64_t bits = 0, created = 0;
    bool hasBits = false, hasCreated = false;
    state.storedProblem = ReadBigEndian<4>(path, AttributesName, bits, hasBits);
    if (!state.storedProblem && state.volume != VolumeKind::Ntfs3)
        state.storedProblem = ReadBigEndian<8>(path, CreatedName, created, hasCreated);
    if (state.storedProblem)
        return;
    if (!hasBits) {
        // The volume was replaced since it was first seen: nothing here can be trusted.
        state.storedProblem = std::make_error_code(std::errc::not_supported);
        return;
    }
    const auto createTime = static_cast<std::int64_t>(created);
    if (hasCreated && (createTime <= 0 || !FitsRecord(UtcMillisecondsFromNtTime(createTime)))) {
        state.storedProblem = std::make_error_code(std::errc::value_too_large);
        return;
    }
    state.storedBits = static_cast<std::uint32_t>(bits);
    state.attributes = static_cast<std::uint32_t>(bits);
    state.created =
        hasCreated ? UtcMillisecondsFromNtTime(createTime) : MillisecondsOf(status.stx_btime);
}

std::error_code WriteNtfsMetadata(const OpenEntry& entry, const EntryState& seen,
                                  const std::optional<std::uint32_t>& attributes,
                                  const std::optional<UtcMilliseconds>& created) {
    const std::uint32_t old = seen.storedBits.value_or(0);
    const std::uint32_t bits = attributes ? SettableBitsAfter(old, *attributes) : old;
    return WriteBoth(entry, old, bits, created);
}

std::error_code WriteNtfsExactly(const OpenEntry& entry, std::uint32_t now, std::uint32_t bits,
                                 const std::optional<UtcMilliseconds>& created) {
    // No mask is applied here, so bits outside the settable ones change too.
    return WriteBoth(entry, now, bits, created);
}
