// One open handle to an entry, and who the entry is.
#pragma once

#include "Entry.h"
#include "NativePath.h"

#include <cstdint>
#include <memory>
#include <windows.h>

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

enum class Links { Itself, Followed };

// Opens a file or a folder with `access`, sharing everything so that no other program is kept
// out meanwhile; a link is opened itself unless `links` says to follow it. Empty when it cannot be
// opened, and GetLastError says why.
OwnedHandle OpenEntry(const NativePath& path, DWORD access, Links links = Links::Itself);

// The volume and index of the open entry, without a birth time: Windows lets programs set the
// creation time. Needs FILE_READ_ATTRIBUTES; false with GetLastError set when the system does not
// answer.
bool ReadIdentity(HANDLE entry, EntryIdentity& identity);

// The index of an entry from its file id in either size, 0 when the system has none for it.
std::uint64_t IndexOf(const FILE_ID_128& id);
std::uint64_t IndexOf(const LARGE_INTEGER& id);
