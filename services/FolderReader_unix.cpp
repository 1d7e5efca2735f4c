#include "FolderReader.h"

#include "OwnLooks.h"
#include "Statx_unix.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

constexpr unsigned EntryFacts = STATX_TYPE | STATX_INO | STATX_NLINK | STATX_BTIME;

std::error_code lastError() {
    return {errno, std::generic_category()};
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The folder opened for reading its entries without marking it as accessed. Only its owner (and
// root) may ask that: another user's folder is opened as anyone may, and `marks` is set.
Dir openFolder(const NativePath& folder, bool& marks) {
    constexpr int Flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    int descriptor = open(folder.c_str(), Flags | O_NOATIME);
    marks = descriptor < 0 && errno == EPERM;
    if (marks)
        descriptor = open(folder.c_str(), Flags);
    if (descriptor < 0)
        return nullptr;
    Dir dir(fdopendir(descriptor));
    if (!dir)
        close(descriptor);
    return dir;
}

bool accessedTime(DIR* dir, struct statx& status) {
    return statx(dirfd(dir), "", AT_EMPTY_PATH, STATX_ATIME | STATX_INO | STATX_BTIME, &status) ==
               0 &&
           (status.stx_mask & STATX_ATIME);
}

// Calls `each` for every entry but "." and ".."; the reason when the folder cannot be read.
template <class Each> std::error_code forEachEntry(const NativePath& folder, Each each) {
    bool marks = false;
    const Dir dir = openFolder(folder, marks);
    if (!dir)
        return lastError();
    // The last access it had, for showing it as before this look.
    struct statx before {};
    marks = marks && accessedTime(dir.get(), before);
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        if (!isDotOrDotDot(entry->d_name))
            each(dir.get(), entry);
        errno = 0;
    }
    const std::error_code error = errno ? lastError() : std::error_code();
    struct statx after {};
    if (marks && accessedTime(dir.get(), after))
        NoteOwnLook(IdentityOf(after), ExactOf(before.stx_atime), ExactOf(after.stx_atime));
    return error;
}

FolderEntry entryFor(const NativePath& folder, const dirent* entry, const struct statx& status) {
    FolderEntry found;
    found.name = entry->d_name;
    found.path = ChildOf(folder, found.name);
    // The identity is the entry's own (a link's, not its target's), never readdir's number:
    // some file systems give a made-up one there.
    found.identity = IdentityOf(status);
    if (status.stx_mask & STATX_TYPE)
        found.kind = KindOf(status.stx_mode);
    return found;
}

} // namespace

std::error_code ReadFolder(const NativePath& folder, std::vector<SubFolder>* subFolders,
                           const std::function<void(FolderEntry&& entry)>& nonFolder) {
    return forEachEntry(folder, [&](DIR* dir, const dirent* entry) {
        struct statx status {};
        if (statx(dirfd(dir), entry->d_name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, EntryFacts,
                  &status) != 0) {
            // Gone since the folder was read: not listed. Otherwise it is listed as it can be.
            if (errno == ENOENT)
                return;
            status = {};
        }
        // The entry's own type: a link is never followed to see where it leads, since the
        // kernel then marks the link as accessed.
        const bool folderNow =
            (status.stx_mask & STATX_TYPE) ? S_ISDIR(status.stx_mode) : entry->d_type == DT_DIR;
        if (folderNow) {
            // A folder's link count is 2 plus its sub-folders where the file system keeps it so.
            const bool mayHaveSubFolders = !(status.stx_mask & STATX_NLINK) ||
                                           !S_ISDIR(status.stx_mode) || status.stx_nlink != 2;
            if (subFolders)
                subFolders->push_back({entryFor(folder, entry, status), mayHaveSubFolders});
        } else if (nonFolder) {
            nonFolder(entryFor(folder, entry, status));
        }
    });
}
