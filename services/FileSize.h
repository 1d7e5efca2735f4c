#pragma once

#include "NativePath.h"

#include <cstdint>

// Size in bytes from the metadata (hidden and system files included, the data is never opened);
// 0 for a folder and when the path is not found. A link has its own size.
std::int64_t FileSizeOf(const NativePath& path);
