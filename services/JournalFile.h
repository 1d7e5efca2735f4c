// The system calls under the change journal (ChangeJournal.cpp), one back-end per platform: a
// file that the program holds, locked against other copies of it, from its making until it is
// let go. Only the journal uses these.
#pragma once

#include "NativePath.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace journalfile {

// A descriptor on Linux, a HANDLE on Windows.
using Handle = std::intptr_t;
constexpr Handle NoHandle = -1;

// Makes the folder (and on Linux those above it, only for this user); refused when it is not
// the user's own or others may write it.
std::error_code MakeOwnFolder(const NativePath& folder);
// The names in the folder that may be journals, and whether the folder is the user's own with
// nobody else allowed to write it; an error when it cannot be listed.
std::error_code ListFolder(const NativePath& folder, std::vector<NativePath>& names,
                           bool& ownAndPrivate);

// Creates the file, empty, only for this user, held open for writing; then Lock() holds it
// against other copies of the program.
std::error_code Create(const NativePath& path, Handle& handle);
std::error_code Lock(Handle handle);
// Opens a journal found in the folder and holds it; false when it cannot be opened or another
// copy of the program holds it.
bool OpenUnheld(const NativePath& path, Handle& handle);
// Whether what is open belongs to the running user and nobody else may write it.
bool OwnAndPrivate(Handle handle);

std::error_code WriteAll(Handle handle, std::string_view bytes);
std::error_code ReadAll(Handle handle, std::string& bytes);
// Makes the file durable, its metadata too; SyncData() only what reading it back needs.
std::error_code Sync(Handle handle);
std::error_code SyncData(Handle handle);
// Gives the file `to`'s name, replacing any file of that name.
std::error_code Rename(const NativePath& from, const NativePath& to);
// Makes the folder's list of names durable: a rename or removal in it survives a crash.
std::error_code SyncFolder(const NativePath& folder);
// Removes the file; one still held goes when it is let go.
std::error_code Remove(const NativePath& path);
void Close(Handle handle);

// Which process this is, to name its journal.
std::uint64_t ProcessNumber();

} // namespace journalfile
