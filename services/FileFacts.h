#pragma once

#include "LocalTime.h"
#include "NativePath.h"

#include <optional>
#include <system_error>

// What the time services need from a platform, read from metadata only.
struct FileStamps {
    UtcMilliseconds created = 0;
    UtcMilliseconds modified = 0;
    UtcMilliseconds accessed = 0;
};

struct FileFacts {
    bool isFolder = false;
    FileStamps stamps;
};

bool ReadFileFacts(const NativePath& path, FileFacts& facts, std::error_code& error);

// An empty stamp is left as it is.
struct StampChange {
    std::optional<UtcMilliseconds> created;
    std::optional<UtcMilliseconds> modified;
    std::optional<UtcMilliseconds> accessed;
};

bool WriteFileStamps(const NativePath& path, const StampChange& change, std::error_code& error);
