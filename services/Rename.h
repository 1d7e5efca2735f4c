#pragma once

#include "Entry.h"
#include "NativePath.h"

#include <system_error>

// Renames in one step the entry that `shown` identifies, and never replaces an entry that already
// has the new name. Refused when `existing` names another entry now.
bool RenameWithoutReplacing(const NativePath& existing, const EntryIdentity& shown,
                            const NativePath& renamed, std::error_code& error);
