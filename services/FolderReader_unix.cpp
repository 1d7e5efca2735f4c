#include "FolderReader.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

std::error_code lastError() {
    return {errno, std::generic_category()};
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Links and entries of an unknown type are looked up; a dangling link is no folder.
bool isFolder(DIR* dir, const dirent* entry, struct stat& facts) {
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN && entry->d_type != DT_DIR)
        return false;
    if (fstatat(dirfd(dir), entry->d_name, &facts, 0) != 0)
        return false;
    return S_ISDIR(facts.st_mode);
}

// Calls `each` for every entry but "." and ".."; the reason when the folder cannot be read.
template <class Each> std::error_code forEachEntry(const NativePath& folder, Each each) {
    const Dir dir(opendir(folder.c_str()));
    if (!dir)
        return lastError();
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        if (!isDotOrDotDot(entry->d_name))
            each(dir.get(), entry);
        errno = 0;
    }
    return errno ? lastError() : std::error_code();
}

FolderEntry entryFor(const NativePath& folder, const dirent* entry) {
    FolderEntry found;
    found.name = entry->d_name;
    found.path = ChildOf(folder, found.name);
    found.identity.index = entry->d_ino;
    return found;
}

} // namespace

std::error_code ReadFolder(const NativePath& folder, std::vector<SubFolder>* subFolders,
                           const std::function<void(FolderEntry&& entry)>& nonFolder) {
    return forEachEntry(folder, [&](DIR* dir, const dirent* entry) {
        struct stat facts;
        if (isFolder(dir, entry, facts)) {
            // A folder's link count is 2 plus its sub-folders where the file system keeps it so.
            if (subFolders)
                subFolders->push_back({entryFor(folder, entry), facts.st_nlink != 2});
        } else if (nonFolder) {
            nonFolder(entryFor(folder, entry));
        }
    });
}
