// The entries under a folder for "Change Times": its files and, when asked, those of every
// folder below it, read a level of folders at a time on a few threads.
#pragma once

#include "changes/FileEdits.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct TreeWalkRules {
    // The folder the walk starts from, as the tree shows it.
    ShownEntry base;
    bool subfolders = false;
    // A folder below on another volume (a mount) is entered only when asked.
    bool otherVolumes = false;
    // Whether a file is taken: the list's file-type filter. Every file when empty.
    std::function<bool(const NativePath& path)> takesFile;
};

// A folder that was not walked into, and why.
struct FolderNotWalked {
    NativePath path;
    std::string why;
};

// What one level of folders holds, each folder's entries in the order of their names; a level
// of many files comes in parts.
struct TreeLevel {
    std::vector<ShownEntry> files;
    // The files of this part and of the parts of the level still to come.
    std::size_t levelFilesLeft = 0;
    // The level's folders themselves (the base alone at the first level), and those not
    // walked into, as far as the part reaches.
    std::vector<ShownEntry> folders;
    std::vector<FolderNotWalked> skipped;
};

// Where, in the path of an entry below `base`, its path relative to `base` begins.
std::size_t RelativeFromOf(const NativePath& base);

// Walks the tree a level at a time (the base folder, then the folders right below it, and so
// on), giving each level to `found` once it is read, on the calling thread, in parts small
// enough for the window to take between two events. A link is an entry
// of its own, never followed, like a file. Each entry carries its path relative to the base.
// `stop` is asked between folders; once it says yes the walk ends.
void WalkTree(const TreeWalkRules& rules, const std::function<void(TreeLevel&& level)>& found,
              const std::atomic<bool>& stop);
