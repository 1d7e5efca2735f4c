#pragma once

#include "Entry.h"
#include "NativePath.h"

#include <system_error>

// Renames in one step the entry that `shown` identifies, and never replaces an entry that already
// has the new name. Refused when `existing` names another entry now.
bool RenameWithoutReplacing(const NativePath& existing, const EntryIdentity& shown,
                            const NativePath& renamed, std::error_code& error);

// Whether `existing` may be given the name `renamed` (a whole path in the same folder), as far as
// can be known before anything is written: the name is not too long for its volume, nor the
// path for the system, no other entry has it (`existing` itself may, as when only the case of
// its letters changes), and on Windows it holds none of the characters a name cannot. The
// reason when it may not.
std::error_code CheckNewName(const NativePath& existing, const NativePath& renamed);
