#pragma once

#include "Entry.h"

#include <sys/stat.h>

// An NTFS volume mounted through ntfs-3g (or the kernel's ntfs3) shows NTFS's own attribute bits
// and creation time as `system.ntfs_*` extended attributes: what is set there is what Windows
// reads. Answered once per block device, and for every entry of a mount without one.
bool OnNtfsVolume(const NativePath& path, const struct statx& status);

// The attribute bits and creation time of an entry on such a volume.
void ReadNtfsMetadata(const NativePath& path, EntryState& state, const struct statx& status);

// Replaces the settable attribute bits (every other bit kept, as Windows does) and sets the
// creation time; all or nothing.
std::error_code WriteNtfsMetadata(const NativePath& path, const EntryState& seen,
                                  const std::optional<std::uint32_t>& attributes,
                                  const std::optional<UtcMilliseconds>& created);
