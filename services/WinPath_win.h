#pragma once

#include "Entry.h"
#include "LocalTime.h"
#include "NativePath.h"

#include <system_error>
#include <windows.h>

// The path as the wide APIs take it, with the \\?\ prefix once it is too long for MAX_PATH.
NativePath ExtendedPath(const NativePath& path);

// The calling thread's last Windows error, comparable with std::errc.
std::error_code LastWindowsError();

// Stamps count 100 ns from 1601; the handle calls give them as one number.
LARGE_INTEGER TicksOf(const FILETIME& stamp);
UtcMilliseconds MillisecondsOf(const FILETIME& stamp);
UtcMilliseconds MillisecondsOf(const LARGE_INTEGER& stamp);
// The stamp to its 100 ns, and back.
ExactTime ExactTimeOf(const LARGE_INTEGER& stamp);
LARGE_INTEGER TicksOf(const ExactTime& time);
// False before 1601, which a FILETIME cannot hold.
bool FileTimeOf(UtcMilliseconds instant, FILETIME& stamp);
