#include "ChangeJournal.h"

#include "HomeFolder.h"
#include "JournalFile.h"
#include "Statx_unix.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int DescriptorOf(journalfile::Handle handle) {
    return static_cast<int>(handle);
}

std::error_code Checked(int result) {
    return result == 0 ? std::error_code() : LastSystemError();
}

// Makes the folder and those above it, only for this user.
std::error_code MakeFolders(const NativePath& folder) {
    // Starting at 1 steps over the leading slash: /a/b/c makes /a, then /a/b, and when no slash is
    // left the whole path. A folder that exists already keeps its mode.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const NativePath part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return LastSystemError();
        if (slash == NativePath::npos)
            return {};
    }
}

// The folder itself, never a link to one elsewhere.
int OpenFolder(const NativePath& folder) {
    return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

NativePath JournalFolder() {
    // A relative XDG_STATE_HOME is to be ignored.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return NativePath(state) + "/quorvane";
    const NativePath home = UsersHomeFolder();
    return home.empty() ? NativePath() : home + "/.local/state/quorvane";
}

namespace journalfile {

std::error_code MakeOwnFolder(const NativePath& folder) {
    if (const std::error_code error = MakeFolders(folder))
        return error;
    // Only a folder of the user's own that nobody else may write holds a journal: one in another
    // user's (root started with that user's HOME) would be left alone at the next start.
    const int descriptor = OpenFolder(folder);
    if (descriptor < 0)
        return LastSystemError();
    const bool own = OwnAndPrivate(descriptor);
    close(descriptor);
    return own ? std::error_code() : std::make_error_code(std::errc::permission_denied);
}

std::error_code ListFolder(const NativePath& folder, std::vector<NativePath>& names,
                           bool& ownAndPrivate) {
    // Owner and names of the one folder opened.
    const int descriptor = OpenFolder(folder);
    if (descriptor < 0)
        return LastSystemError();
    ownAndPrivate = OwnAndPrivate(descriptor);
    if (!ownAndPrivate) {
        close(descriptor);
        return {};
    }
    DIR* listing = fdopendir(descriptor);
    if (!listing) {
        const std::error_code error = LastSystemError();
        close(descriptor);
        return error;
    }
    while (const dirent* item = readdir(listing))
        names.emplace_back(item->d_name);
    closedir(listing);
    return {};
}

std::error_code Create(const NativePath& path, Handle& handle) {
    handle = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    return handle < 0 ? LastSystemError() : std::error_code();
}

// The lock stays with the file through a rename, until the descriptor is closed.
std::error_code Lock(Handle handle) {
    return Checked(flock(DescriptorOf(handle), LOCK_EX));
}

bool OpenUnheld(const NativePath& path, Handle& handle) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        close(descriptor);
        return false;
    }
    handle = descriptor;
    return true;
}

// A journal says which modes, times and names to give which entries, so one that another user
// could have written is never believed.
bool OwnAndPrivate(Handle handle) {
    struct stat status;
    return fstat(DescriptorOf(handle), &status) == 0 && status.st_uid == geteuid() &&
           !(status.st_mode & (S_IWGRP | S_IWOTH));
}

std::error_code WriteAll(Handle handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(DescriptorOf(handle), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return LastSystemError();
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code ReadAll(Handle handle, std::string& bytes) {
    struct stat status;
    if (fstat(DescriptorOf(handle), &status) != 0)
        return LastSystemError();
    bytes.assign(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = pread(DescriptorOf(handle), bytes.data() + done, bytes.size() - done,
                                  static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return LastSystemError();
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return {};
}

std::error_code Sync(Handle handle) {
    return Checked(fsync(DescriptorOf(handle)));
}

std::error_code SyncData(Handle handle) {
    return Checked(fdatasync(DescriptorOf(handle)));
}

std::error_code Rename(const NativePath& from, const NativePath& to) {
    return Checked(rename(from.c_str(), to.c_str()));
}

std::error_code SyncFolder(const NativePath& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return LastSystemError();
    const std::error_code error = Checked(fsync(descriptor));
    close(descriptor);
    return error;
}

std::error_code Remove(const NativePath& path) {
    return Checked(unlink(path.c_str()));
}

void Close(Handle handle) {
    close(DescriptorOf(handle));
}

std::uint64_t ProcessNumber() {
    return static_cast<std::uint64_t>(getpid());
}

} // namespace journalfile
