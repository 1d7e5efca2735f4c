#pragma once

#include "Entry.h"

#include <sys/stat.h>

// Whether the entry shows NTFS's own attribute bits, as every entry but a link on an NTFS volume
// does.
bool HasNtfsAttributes(const NativePath& path);

// The attribute bits and creation time of an entry on such a volume.
void ReadNtfsMetadata(const NativePath& path, EntryState& state, const struct statx& status);

// Replaces the settable attribute bits (every other bit kept, as Windows does) and sets the
// creation time; all or nothing.
std::error_code WriteNtfsMetadata(const NativePath& path, const EntryState& seen,
                                  const std::optional<std::uint32_t>& attributes,
                                  const std::optional<UtcMilliseconds>& created);
