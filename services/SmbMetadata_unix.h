#pragma once

#include "Entry.h"

#include <sys/stat.h>

class OpenEntry;

// An SMB share's own attribute bits and creation time, as the kernel's cifs client hands them
// over (`user.cifs.dosattrib`, `user.cifs.creationtime`): what is set there is set on the
// server, and is what Windows reads. Samba's own record (`user.DOSATTRIB`) is never touched
// here: Samba keeps that name to itself.

void ReadSmbMetadata(const NativePath& path, EntryState& state, const struct statx& status);

// Makes the server's bits `bits` and, when one is given, its creation time `created`; `now` is
// the entry as read. A read-only entry lends itself its write permission for the change (the
// server's read-only bit is cleared by it, and set again with the bits). All or nothing.
std::error_code WriteSmbMetadata(const OpenEntry& entry, const EntryState& now, std::uint32_t bits,
                                 const std::optional<UtcMilliseconds>& created);
