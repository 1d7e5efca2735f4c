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
};

// Hands every entry that is not a folder to `each`, in the order the system gives them.
std::error_code ReadNonFolders(const NativePath& folder,
                               const std::function<void(FolderEntry&& entry)>& each);

struct SubFolder {
    FolderEntry entry;
    // False only when the folder is known to hold no folder of its own.
    bool mayHaveSubFolders = true;
};

// The folders inside `folder` (links to folders count), in the order the system gives them.
std::error_code ReadSubFolders(const NativePath& folder, std::vector<SubFolder>& into);
