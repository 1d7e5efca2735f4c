#pragma once

#include "NativePath.h"

#include <system_error>

// Renames in one step and never replaces an entry that already has the new name.
bool RenameWithoutReplacing(const NativePath& existing, const NativePath& renamed,
                            std::error_code& error);
