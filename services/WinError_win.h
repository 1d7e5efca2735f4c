#pragma once

#include <string>
#include <system_error>
#include <windows.h>

// A Windows error code whose message comes from the system and which compares equal to the
// matching std::errc (file_exists, permission_denied, ...).
std::error_code WindowsError(DWORD code);

// UTF-16 text as UTF-8, for messages.
std::string Utf8Of(const std::wstring& wide);
