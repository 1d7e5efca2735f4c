#pragma once

#include "Entry.h"

#include <sys/stat.h>

// Whether the entry shows NTFS's own attribute bits, as every entry but a link on an NTFS volume
// does.
bool HasNtfsAttributes(const NativePath& path);

// The attribute bits and creation time of an entry on such a volume. The kernel's ntfs3 driver
// has no creation time among its attributes: there it is the birth time, and any extended
// attribute of the creation time's name is an NTFS extended attribute that Windows never reads.
void ReadNtfsMetadata(const NativePath& path, EntryState& state, const struct statx& status);

class OpenEntry;

// Replaces the settable attribute bits (every other bit kept, as Windows does) and sets the
// creation time; all or nothing.
std::error_code WriteNtfsMetadata(const OpenEntry& entry, const EntryState& seen,
                                  const std::optional<std::uint32_t>& attributes,
                                  const std::optional<UtcMilliseconds>& created);

// Sets every attribute bit as given (`now` is what the entry has), and the creation time when one
// is given; all or nothing.
std::error_code WriteNtfsExactly(const OpenEntry& entry, std::uint32_t now, std::uint32_t bits,
                                 const std::optional<UtcMilliseconds>& created);
