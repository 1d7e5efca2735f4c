#pragma once

#include "LocalTime.h"
#include "NativePath.h"

#include <system_error>
#include <windows.h>

// The path as the wide APIs take it, with the \\?\ prefix once it is too long for MAX_PATH.
NativePath ExtendedPath(const NativePath& path);

// The calling thread's last Windows error, comparable with std::errc.
std::error_code LastWindowsError();

UtcMilliseconds MillisecondsOf(const FILETIME& stamp);
// False before 1601, which a FILETIME cannot hold.
bool FileTimeOf(UtcMilliseconds instant, FILETIME& stamp);
