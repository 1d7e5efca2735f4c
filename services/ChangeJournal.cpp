// The journal's file: written before a change, appended to block by block, removed once the
// change has ended, and found again at start-up when a change was cut short. The system calls are
// the back-ends' (JournalFile.h).
#include "ChangeJournal.h"

#include "JournalFile.h"

namespace {

// An ASCII text as a path of either platform.
NativePath PathOf(std::string_view ascii) {
    return NativePath(ascii.begin(), ascii.end());
}

const NativePath JournalSuffix = PathOf(".journal");
const NativePath WritingSuffix = PathOf(".journal.new");

bool EndsWith(const NativePath& name, const NativePath& suffix) {
    return name.size() > suffix.size() && name.ends_with(suffix);
}

} // namespace

ChangeJournal::~ChangeJournal() {
    Remove();
}

std::error_code ChangeJournal::WriteBlock(std::string_view block, std::uint64_t wholeChange) {
    using namespace journalfile;
    Remove();
    const NativePath folder = JournalFolder();
    if (folder.empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    if (const std::error_code error = MakeOwnFolder(folder))
        return error;
    const NativePath path =
        ChildOf(folder, PathOf("change-" + std::to_string(ProcessNumber())) + JournalSuffix);
    const NativePath writing = path + PathOf(".new");
    Handle handle = NoHandle;
    if (const std::error_code error = Create(writing, handle))
        return error;
    std::error_code error = Lock(handle);
    if (!error)
        error = WriteAll(handle, block);
    if (!error)
        error = Sync(handle);
    bool renamed = false;
    if (!error) {
        error = Rename(writing, path);
        renamed = !error;
    }
    if (!error)
        error = SyncFolder(folder);
    if (error) {
        // Removed while still held, so that no other copy takes it for one left behind.
        journalfile::Remove(renamed ? path : writing);
        Close(handle);
        return error;
    }
    path_ = path;
    handle_ = handle;
    wholeChange_ = wholeChange;
    return {};
}

std::error_code ChangeJournal::AppendBlock(std::string_view block) {
    if (handle_ == journalfile::NoHandle)
        return WriteBlock(block, 0);
    if (const std::error_code error = journalfile::WriteAll(handle_, block))
        return error;
    return journalfile::SyncData(handle_);
}

void ChangeJournal::Remove() {
    if (handle_ == journalfile::NoHandle)
        return;
    journalfile::Remove(path_);
    journalfile::SyncFolder(FolderOf(path_));
    journalfile::Close(handle_);
    handle_ = journalfile::NoHandle;
}

LeftJournal::LeftJournal(LeftJournal&& other) noexcept
    : path_(std::move(other.path_)), handle_(other.handle_) {
    other.handle_ = journalfile::NoHandle;
}

LeftJournal::~LeftJournal() {
    if (handle_ != journalfile::NoHandle)
        journalfile::Close(handle_);
}

std::error_code LeftJournal::Read(std::vector<JournalEntry>& entries,
                                  std::uint64_t* wholeChange) const {
    std::string bytes;
    if (const std::error_code error = journalfile::ReadAll(handle_, bytes))
        return error;
    return DecodeJournal(bytes, entries, wholeChange);
}

std::error_code LeftJournal::Remove() {
    if (const std::error_code error = journalfile::Remove(path_))
        return error;
    return journalfile::SyncFolder(FolderOf(path_));
}

std::vector<LeftJournal> FindLeftJournals(std::vector<NativePath>* notOwn) {
    using namespace journalfile;
    std::vector<LeftJournal> found;
    const NativePath folder = JournalFolder();
    std::vector<NativePath> names;
    bool ownFolder = false;
    if (folder.empty() || ListFolder(folder, names, ownFolder))
        return found;
    if (!ownFolder) {
        if (notOwn)
            notOwn->push_back(folder);
        return found;
    }
    for (const NativePath& name : names) {
        const bool writing = EndsWith(name, WritingSuffix);
        if (!writing && !EndsWith(name, JournalSuffix))
            continue;
        const NativePath path = ChildOf(folder, name);
        Handle handle = NoHandle;
        if (!OpenUnheld(path, handle))
            continue;
        if (!OwnAndPrivate(handle)) {
            Close(handle);
            if (notOwn)
                notOwn->push_back(path);
        } else if (writing) {
            // Still being written when its program stopped: its change never began.
            journalfile::Remove(path);
            Close(handle);
        } else {
            found.emplace_back(path, handle);
        }
    }
    return found;
}
