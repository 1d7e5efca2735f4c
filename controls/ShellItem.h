// What the tree and the list keep for each node and row.
#pragma once

#include "services/Entry.h"
#include "services/FolderReader.h"
#include "services/NativePath.h"
#include "services/shell/PathText.h"

#include <QString>

#include <functional>

struct ShellItem {
    // The file-system path; empty for a virtual item such as "Computer", which is never
    // handed to the file services.
    NativePath path;
    // What a row or node shows.
    QString displayName;
    bool isFolder = false;
    // Which entry was listed, so that a change is never made to another one put in its place.
    EntryIdentity identity;
    // What the listing saw it to be.
    EntryKind kind = EntryKind::Other;

    bool hasPath() const { return !path.empty(); }
};

// An entry read from a folder, shown by its name.
inline ShellItem ShellItemOf(FolderEntry&& entry, bool isFolder) {
    return {std::move(entry.path), TextOf(entry.name), isFolder, entry.identity, entry.kind};
}

// Gives an item's entry a new name in its own folder and returns its new path; an empty path when
// the rename was refused (the renamer has told the user why). The window sets it on the list and
// the tree; without one, nothing is renamed.
using ItemRenamer = std::function<NativePath(const ShellItem& item, const QString& newName)>;
