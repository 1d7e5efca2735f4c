#pragma once

#include "DateTimeValue.h"
#include "Entry.h"
#include "NativePath.h"

#include <system_error>

// Times are local date-time values, always in the order created, modified, accessed. Each stamp is
// converted with the local offset in force at its own date. Reading uses the file's metadata only
// and never opens its data, so a locked file, a FIFO or a device never blocks.

// All three outputs are 0 after a failure (no such file, a folder's path, a stored creation time
// that could not be read, ...). A stamp after the year 9999 raises DateTimeConversionError.
bool ReadFileDates(const NativePath& path, TDateTime& created, TDateTime& modified,
                   TDateTime& accessed);

// Writes only the times that differ, to the millisecond, from those the file has, so an unchanged
// value keeps its exact stamp. Needs no write access to the file's data. A time the file system
// stored otherwise (clamped to its range, say) is a failure.
bool WriteFileDates(const NativePath& path, TDateTime created, TDateTime modified,
                    TDateTime accessed);
// The same, giving the system's reason for a failure (e.g. "Permission denied").
bool WriteFileDates(const NativePath& path, TDateTime created, TDateTime modified,
                    TDateTime accessed, std::error_code& error);

// The change that gives the entry these local times; a time that already shows the same
// millisecond is left out. On an error (a value that names no instant, a creation time that could
// not be read) the change holds no time at all.
std::error_code TimesChange(const EntryState& state, TDateTime created, TDateTime modified,
                            TDateTime accessed, EntryChange& change);

// One time of a folder (or any other entry, hidden, system and volume roots included) in local
// time to the millisecond; 0 when the path is not found.
TDateTime FolderCreatedTime(const NativePath& path);
TDateTime FolderAccessedTime(const NativePath& path);
TDateTime FolderModifiedTime(const NativePath& path);
