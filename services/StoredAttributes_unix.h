#pragma once

#include "DosAttrib.h"
#include "LocalTime.h"
#include "NativePath.h"

#include <optional>
#include <sys/stat.h>
#include <system_error>

// user.DOSATTRIB of the path; empty when there is none, it is malformed or the file system has no
// user extended attributes.
std::optional<DosAttrib> ReadStoredAttributes(const NativePath& path);

// Writes the version 3 value. A file without its owner's write permission gets it for the moment
// of the write, which the system demands of everyone but root.
bool WriteStoredAttributes(const NativePath& path, mode_t mode, std::uint32_t attributes,
                           UtcMilliseconds created, std::error_code& error);

// The creation time shown for a file: the stored one, else the birth time, else the earliest of
// the modified, status-change and accessed times.
UtcMilliseconds CreatedTimeOf(const struct statx& status, const std::optional<DosAttrib>& stored);
