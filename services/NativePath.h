#pragma once

#include <string>

// A path exactly as the system takes it: raw bytes on Linux (names that are not UTF-8 work too),
// UTF-16 on Windows (names outside any 8-bit code page work too).
#ifdef _WIN32
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif
