// The namespace that the tree shows: the desktop at the top; under it "Home", the virtual
// "Computer" (the file-system root and every mounted volume) and the desktop folder's own folders.
#pragma once

#include "controls/ShellItem.h"
#include "services/FolderReader.h"

#include <system_error>
#include <vector>

struct NamespaceEntry {
    enum class Kind { Desktop, Home, Computer, Volume, Folder };

    ShellItem item;
    Kind kind = Kind::Folder;
    bool mayHaveSubFolders = true;

    // Only ordinary folders are renamed; the places the namespace itself names are not.
    bool renamable() const { return kind == Kind::Folder; }
};

// The root: the user's desktop folder, or the home folder when there is none.
NamespaceEntry DesktopEntry();

// The entries under `parent`, folders in name order. `error` tells why a folder's own
// sub-folders could not be read (the entries read up to then are still given).
std::vector<NamespaceEntry> ChildrenOf(const NamespaceEntry& parent, std::error_code& error);
// The same for the node of a folder whose sub-folders the caller has read.
std::vector<NamespaceEntry> ChildrenOf(const NamespaceEntry& parent,
                                       std::vector<SubFolder>&& subFolders);
