#include "ChangeJournal.h"

#include "HomeFolder.h"
#include "Statx_unix.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view JournalSuffix = ".journal";
constexpr std::string_view WritingSuffix = ".journal.new";

bool EndsWith(std::string_view name, std::string_view suffix) {
    return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

// Makes the folder and those above it, only for this user.
std::error_code MakeFolders(const NativePath& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const NativePath part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return LastSystemError();
        if (slash == NativePath::npos)
            return {};
    }
}

// Makes the folder's list of names durable: a rename or removal in it survives a crash.
std::error_code SyncFolder(const NativePath& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return LastSystemError();
    const std::error_code error = fsync(descriptor) == 0 ? std::error_code() : LastSystemError();
    close(descriptor);
    return error;
}

std::error_code WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return LastSystemError();
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Whether what is open belongs to the running user and nobody else may write it: a journal says
// which modes, times and names to give which entries, so one that another user could have
// written is never believed.
bool OwnAndPrivate(int descriptor) {
    struct stat status;
    return fstat(descriptor, &status) == 0 && status.st_uid == geteuid() &&
           !(status.st_mode & (S_IWGRP | S_IWOTH));
}

// Opens a journal and takes its lock; -1 when it cannot be opened or another program holds it.
int OpenUnheld(const NativePath& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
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

ChangeJournal::~ChangeJournal() {
    Remove();
}

std::error_code ChangeJournal::WriteBlock(std::string_view block, std::uint64_t wholeChange) {
    Remove();
    const NativePath folder = JournalFolder();
    if (folder.empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    if (const std::error_code error = MakeFolders(folder))
        return error;
    // Only a folder of the user's own that nobody else may write holds a journal: one in another
    // user's (root started with that user's HOME) would be left alone at the next start.
    const int folderDescriptor =
        open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderDescriptor < 0)
        return LastSystemError();
    const bool ownFolder = OwnAndPrivate(folderDescriptor);
    close(folderDescriptor);
    if (!ownFolder)
        return std::make_error_code(std::errc::permission_denied);
    const NativePath path = folder + "/change-" + std::to_string(getpid()) + ".journal";
    const NativePath writing = path + ".new";
    const int descriptor =
        open(writing.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return LastSystemError();
    // The lock stays with the file through the rename, until the descriptor is closed.
    std::error_code error = flock(descriptor, LOCK_EX) == 0 ? std::error_code() : LastSystemError();
    if (!error)
        error = WriteAll(descriptor, block);
    if (!error && fsync(descriptor) != 0)
        error = LastSystemError();
    if (!error && rename(writing.c_str(), path.c_str()) != 0)
        error = LastSystemError();
    if (!error)
        error = SyncFolder(folder);
    if (error) {
        unlink(writing.c_str());
        unlink(path.c_str());
        close(descriptor);
        return error;
    }
    path_ = path;
    handle_ = descriptor;
    wholeChange_ = wholeChange;
    return {};
}

std::error_code ChangeJournal::AppendBlock(std::string_view block) {
    const int descriptor = static_cast<int>(handle_);
    if (descriptor < 0)
        return WriteBlock(block, 0);
    if (const std::error_code error = WriteAll(descriptor, block))
        return error;
    return fdatasync(descriptor) == 0 ? std::error_code() : LastSystemError();
}

void ChangeJournal::Remove() {
    if (handle_ < 0)
        return;
    unlink(path_.c_str());
    SyncFolder(FolderOf(path_));
    close(static_cast<int>(handle_));
    handle_ = -1;
}

LeftJournal::LeftJournal(LeftJournal&& other) noexcept
    : path_(std::move(other.path_)), handle_(other.handle_) {
    other.handle_ = -1;
}

LeftJournal::~LeftJournal() {
    if (handle_ >= 0)
        close(static_cast<int>(handle_));
}

std::error_code LeftJournal::Read(std::vector<JournalEntry>& entries,
                                  std::uint64_t* wholeChange) const {
    struct stat status;
    if (fstat(static_cast<int>(handle_), &status) != 0)
        return LastSystemError();
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = pread(static_cast<int>(handle_), bytes.data() + done,
                                  bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return LastSystemError();
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return DecodeJournal(bytes, entries, wholeChange);
}

std::error_code LeftJournal::Remove() {
    if (unlink(path_.c_str()) != 0)
        return LastSystemError();
    return SyncFolder(FolderOf(path_));
}

std::vector<LeftJournal> FindLeftJournals(std::vector<NativePath>* notOwn) {
    std::vector<LeftJournal> found;
    const NativePath folder = JournalFolder();
    const int folderDescriptor =
        folder.empty() ? -1 : open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderDescriptor < 0)
        return found;
    if (!OwnAndPrivate(folderDescriptor)) {
        close(folderDescriptor);
        if (notOwn)
            notOwn->push_back(folder);
        return found;
    }
    DIR* listing = fdopendir(folderDescriptor);
    if (!listing) {
        close(folderDescriptor);
        return found;
    }
    while (const dirent* item = readdir(listing)) {
        const std::string_view name = item->d_name;
        const bool writing = EndsWith(name, WritingSuffix);
        if (!writing && !EndsWith(name, JournalSuffix))
            continue;
        const NativePath path = ChildOf(folder, NativePath(name));
        const int descriptor = OpenUnheld(path);
        if (descriptor < 0)
            continue;
        if (!OwnAndPrivate(descriptor)) {
            close(descriptor);
            if (notOwn)
                notOwn->push_back(path);
        } else if (writing) {
            unlink(path.c_str());
            close(descriptor);
        } else {
            found.emplace_back(path, descriptor);
        }
    }
    closedir(listing);
    return found;
}
