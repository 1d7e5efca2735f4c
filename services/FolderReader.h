// Reads the entries of one folder straight from the file system, hidden ones included.
#pragma once

#include "Entry.h"
#include "NativePath.h"

#include <functional>
#include <system_error>
#include <vector>

struct FolderEntry {
    NativePath path; // the folder's path joined with the name
    NativePath name;
    // Known where the listing gives it for free (the inode on Linux); zero otherwise.
    EntryIdentity identity;
    // What the listing saw it to be; Other where it did not tell.
    EntryKind kind = EntryKind::Other;
};

struct SubFolder {
    FolderEntry entry;
    // False only when the folder is known to hold no folder of its own.
    bool mayHaveSubFolders = true;
};

// One pass over the folder, in the order the system gives its entries: the folders inside it
// into `subFolders`, every other entry to `nonFolder`. Either may be left out (null or empty).
// Each entry counts by its own type, never by where a link leads: a Windows link to a folder is
// marked as a folder itself, a Linux one is not (following it would mark it as accessed). The
// reason when the folder cannot be read.
std::error_code ReadFolder(const NativePath& folder, std::vector<SubFolder>* subFolders,
                           const std::function<void(FolderEntry&& entry)>& nonFolder);
