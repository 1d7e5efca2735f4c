#include "changetimes/TreeWalk.h"

#include "changes/ParallelSteps.h"
#include "services/FolderReader.h"
#include "services/Processors.h"

#include <algorithm>

namespace {

// Folders are read side by side on more threads than a change runs on: each reads a folder of
// its own, where the kernel's lookups hardly meet (on 15 cores, 8 read a tree of 10,000 folders
// in about two thirds of the time 4 take).
unsigned walkThreads() {
    static const unsigned threads = std::clamp(ProcessorsToRunOn(), 1u, 8u);
    return threads;
}

// The files handed over at once: the window takes them in about a millisecond.
const std::size_t filesAtOnce = 16384;

bool byPath(const ShownEntry& a, const ShownEntry& b) {
    return a.path < b.path;
}

ShownEntry shownOf(FolderEntry&& entry, bool isFolder, std::size_t relativeFrom) {
    return {std::move(entry.path),
            isFolder,
            entry.identity,
            nullptr,
            isFolder ? EntryKind::Folder : entry.kind,
            relativeFrom};
}

// What one folder of a level holds.
struct FolderRead {
    std::vector<ShownEntry> files;
    std::vector<ShownEntry> folders;
    std::vector<FolderNotWalked> skipped;
    bool unreadable = false;
};

} // namespace

std::size_t RelativeFromOf(const NativePath& base) {
    // Whether or not the base ends with a separator (a root does).
    return ChildOf(base, NativePath(1, 'x')).size() - 1;
}

void WalkTree(const TreeWalkRules& rules, const std::function<void(TreeLevel&& level)>& found,
              const std::atomic<bool>& stop) {
    const std::size_t relativeFrom = RelativeFromOf(rules.base.path);
    std::uint64_t volume = rules.base.identity.volume;
    if (volume == 0) {
        // Where the tree did not tell, the base itself says which volume is its own.
        EntryState base;
        std::error_code error;
        if (ReadEntryState(rules.base.path, base, error))
            volume = base.identity.volume;
    }
    std::vector<ShownEntry> level{rules.base};
    level.front().relativeFrom = level.front().path.size();
    std::vector<FolderRead> reads;
    while (!level.empty() && !stop) {
        reads.assign(level.size(), {});
        const auto readOne = [&](std::size_t at) {
            FolderRead& read = reads[at];
            std::vector<SubFolder> subFolders;
            const std::error_code error =
                ReadFolder(level[at].path, &subFolders, [&](FolderEntry&& entry) {
                    if (!rules.takesFile || rules.takesFile(entry.path))
                        read.files.push_back(shownOf(std::move(entry), false, relativeFrom));
                });
            if (error) {
                read.unreadable = true;
                read.files.clear();
                read.skipped.push_back(
                    {level[at].path, "not read: " + error.message() + "; nothing in it changed"});
                return;
            }
            for (SubFolder& sub : subFolders) {
                // A Windows link to a folder counts as a folder: it is an entry, not a way in.
                if (sub.entry.kind == EntryKind::Link) {
                    if (!rules.takesFile || rules.takesFile(sub.entry.path))
                        read.files.push_back(shownOf(std::move(sub.entry), false, relativeFrom));
                } else if (!rules.subfolders) {
                    continue;
                } else if (!rules.otherVolumes && sub.entry.identity.volume != volume) {
                    read.skipped.push_back({std::move(sub.entry.path),
                                            "on another volume: not entered (\"Enter other "
                                            "volumes\" does)"});
                } else {
                    read.folders.push_back(shownOf(std::move(sub.entry), true, relativeFrom));
                }
            }
            std::sort(read.files.begin(), read.files.end(), byPath);
            std::sort(read.folders.begin(), read.folders.end(), byPath);
        };
        RunSteps(0, level.size(), walkThreads(), readOne, [&](std::size_t) { return !stop; });
        if (stop)
            return;
        // The folders' files go out in parts as they are gathered, each folder's let go once
        // taken: the level is never held twice.
        std::size_t filesLeft = 0;
        for (const FolderRead& read : reads)
            filesLeft += read.files.size();
        TreeLevel part;
        std::vector<ShownEntry> next;
        for (std::size_t at = 0; at < level.size(); ++at) {
            FolderRead& read = reads[at];
            for (ShownEntry& file : read.files) {
                if (part.files.size() == filesAtOnce) {
                    part.levelFilesLeft = filesLeft;
                    filesLeft -= part.files.size();
                    found(std::move(part));
                    part = {};
                }
                part.files.push_back(std::move(file));
            }
            read.files = {};
            std::move(read.folders.begin(), read.folders.end(), std::back_inserter(next));
            std::move(read.skipped.begin(), read.skipped.end(), std::back_inserter(part.skipped));
            if (!read.unreadable)
                part.folders.push_back(std::move(level[at]));
        }
        reads.clear();
        part.levelFilesLeft = filesLeft;
        found(std::move(part));
        level = std::move(next);
    }
}
