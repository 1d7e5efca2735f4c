#pragma once

#include "NativePath.h"

#include <cstdint>
#include <optional>
#include <system_error>

class OpenEntry;

// The attribute bits of FAT and exFAT as the kernel's drivers keep them: read-only, hidden, system,
// archive and the directory bit, the same bits as Windows's, set and read through calls on the
// entry opened for reading.

// Whether the driver of the volume holding `path` takes those calls (exFAT's before Linux 6.8 does
// not); empty when `path` cannot be opened to find out.
std::optional<bool> HasFatAttributeCalls(const NativePath& path);

std::error_code GetFatAttributes(const OpenEntry& entry, std::uint32_t& bits);
// Sets the bits (the directory bit is the driver's own) and reads them back: what the driver did
// not keep is an error.
std::error_code SetFatAttributes(const OpenEntry& entry, std::uint32_t bits);
