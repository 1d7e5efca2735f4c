#include "SmbMetadata_unix.h"

#include "DosAttrib.h"
#include "FileAttributes.h"
#include "OpenEntry_unix.h"
#include "Statx_unix.h"

#include <cerrno>
#include <sys/xattr.h>

namespace {

constexpr const char* AttributesName = "user.cifs.dosattrib";
constexpr const char* CreatedName = "user.cifs.creationtime";

template <std::size_t Size> std::uint64_t FromLittleEndian(const unsigned char (&bytes)[Size]) {
    std::uint64_t value = 0;
    for (std::size_t i = Size; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

template <std::size_t Size>
std::error_code ReadLittleEndian(const NativePath& path, const char* name, std::uint64_t& value) {
    unsigned char bytes[Size];
    const ssize_t size = lgetxattr(path.c_str(), name, bytes, Size);
    if (size < 0)
        return LastSystemError();
    if (size != static_cast<ssize_t>(Size))
        return std::make_error_code(std::errc::illegal_byte_sequence);
    value = FromLittleEndian(bytes);
    return {};
}

template <std::size_t Size>
std::error_code WriteLittleEndian(const OpenEntry& entry, const char* name, std::uint64_t value) {
    unsigned char bytes[Size];
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(value & 0xFF);
        value >>= 8;
    }
    return entry.SetAttribute(name, bytes, Size) == 0 ? std::error_code() : LastSystemError();
}

// SMB takes no bits at all as "leave them": an entry with none is sent as normal.
std::error_code WriteBits(const OpenEntry& entry, std::uint32_t bits) {
    const std::uint32_t sent = bits & ~attr::Normal;
    return WriteLittleEndian<4>(entry, AttributesName, sent != 0 ? sent : attr::Normal);
}

std::error_code WriteCreated(const OpenEntry& entry, UtcMilliseconds created) {
    return WriteLittleEndian<8>(entry, CreatedName,
                                static_cast<std::uint64_t>(NtTimeFromUtcMilliseconds(created)));
}

} // namespace

void ReadSmbMetadata(const NativePath& path, EntryState& state, const struct statx& status) {
    state.keptIn = KeptIn::Smb;
    std::uint64_t bits = 0, created = 0;
    state.storedProblem = ReadLittleEndian<4>(path, AttributesName, bits);
    if (!state.storedProblem)
        state.storedProblem = ReadLittleEndian<8>(path, CreatedName, created);
    if (state.storedProblem)
        return;
    const auto createTime = static_cast<std::int64_t>(created);
    if (createTime < 0 || !FitsRecord(UtcMillisecondsFromNtTime(createTime))) {
        state.storedProblem = std::make_error_code(std::errc::value_too_large);
        return;
    }
    state.storedBits = static_cast<std::uint32_t>(bits);
    const std::uint32_t shown = state.storedBits.value() & ~attr::Normal;
    state.attributes = shown != 0 ? shown : attr::Normal;
    // A server that keeps no creation time gives none.
    state.created =
        createTime > 0 ? UtcMillisecondsFromNtTime(createTime) : MillisecondsOf(status.stx_btime);
}

std::error_code WriteSmbMetadata(const OpenEntry& entry, const EntryState& now, std::uint32_t bits,
                                 const std::optional<UtcMilliseconds>& created) {
    const std::uint32_t old = now.storedBits.value_or(0);
    // Without write permission (read-only, on a file or a folder) no extended attribute can be
    // set.
    const bool lend = (old & attr::ReadOnly) != 0;
    if (lend && entry.Chmod(static_cast<mode_t>(now.mode | S_IWUSR)) != 0)
        return LastSystemError();
    std::error_code error;
    bool createdWritten = false;
    if (created) {
        error = WriteCreated(entry, *created);
        createdWritten = !error;
    }
    if (!error && (bits != old || lend))
        error = WriteBits(entry, bits);
    if (error) {
        // Put back as it was: the creation time, then the bits (read-only with them).
        if (createdWritten && now.created)
            WriteCreated(entry, *now.created);
        if (lend)
            WriteBits(entry, old);
    }
    return error;
}
