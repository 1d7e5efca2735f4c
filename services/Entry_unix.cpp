#include "Entry.h"

#include "DosAttrib.h"
#include "EntryError.h"
#include "FileAttributes.h"
#include "NtfsMetadata_unix.h"
#include "Statx_unix.h"
#include "Volume_unix.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

constexpr const char* RecordName = "user.DOSATTRIB";
constexpr unsigned StatxEntry = StatxTimes | STATX_INO | STATX_SIZE | StatxMountId;
constexpr mode_t AllWrite = S_IWUSR | S_IWGRP | S_IWOTH;
// The coarsest time a file system keeps (FAT's two seconds): a smaller difference is its own
// rounding, not a refusal.
constexpr UtcMilliseconds StampGranularity = 2000;

EntryKind KindOf(mode_t mode) {
    if (S_ISREG(mode))
        return EntryKind::File;
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISLNK(mode))
        return EntryKind::Link;
    return EntryKind::Other;
}

// Samba and Wine show a dot-file as hidden. (Looked at in place: this runs for every entry.)
bool IsDotName(std::string_view path) {
    path = path.substr(0, path.find_last_not_of('/') + 1);
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    return name.size() > 1 && name[0] == '.' && name != "..";
}

// The value of the record at any length: the usual size is asked for in one call, into a buffer
// on the stack, so that the value is held at its own size.
std::error_code ReadRecordValue(const NativePath& path, std::optional<std::string>& value) {
    char usual[256];
    const ssize_t size = lgetxattr(path.c_str(), RecordName, usual, sizeof usual);
    if (size >= 0) {
        value.emplace(usual, static_cast<std::size_t>(size));
        return {};
    }
    std::string buffer;
    for (;;) {
        // No record, or none possible here: nothing is stored.
        if (errno == ENODATA || errno == ENOTSUP)
            return {};
        if (errno != ERANGE)
            return LastSystemError();
        const ssize_t needed = lgetxattr(path.c_str(), RecordName, nullptr, 0);
        if (needed < 0)
            return LastSystemError();
        buffer.assign(static_cast<std::size_t>(needed) + 1, '\0');
        const ssize_t read = lgetxattr(path.c_str(), RecordName, buffer.data(), buffer.size());
        if (read >= 0) {
            buffer.resize(static_cast<std::size_t>(read));
            value = std::move(buffer);
            return {};
        }
    }
}

void ReadStored(const NativePath& path, EntryState& state, const struct statx& status) {
    if (state.kind != EntryKind::Link)
        state.storedProblem = ReadRecordValue(path, state.storedRecord);
    if (state.storedProblem)
        return;
    std::optional<DosAttrib> record;
    if (state.storedRecord) {
        record = ParseDosAttrib(*state.storedRecord);
        if (!record)
            state.storedProblem = EntryError::StoredFormUnknown;
        else if (!CanRewriteDosAttrib(*state.storedRecord, attr::Settable))
            state.storedProblem = EntryError::StoredFormOutgrowsWine;
        if (state.storedProblem)
            return;
        state.storedBits = record->attributes;
    }
    if (record && record->createTime)
        state.created = UtcMillisecondsFromNtTime(*record->createTime);
    else if (status.stx_mask & STATX_BTIME)
        state.created = MillisecondsOf(status.stx_btime);
    else
        state.created =
            std::min({MillisecondsOf(status.stx_mtime), MillisecondsOf(status.stx_ctime),
                      MillisecondsOf(status.stx_atime)});

    // Read-only: a file's missing owner write permission, as Wine reads it; a folder's stored bit.
    const std::uint32_t stored = record ? record->attributes : 0;
    std::uint32_t bits = stored & (attr::Hidden | attr::System | attr::Archive);
    if (state.kind == EntryKind::Folder)
        bits |= attr::Directory | (stored & attr::ReadOnly);
    else if (state.kind != EntryKind::Link && !(status.stx_mode & S_IWUSR))
        bits |= attr::ReadOnly;
    if (IsDotName(path))
        bits |= attr::Hidden;
    state.attributes = bits != 0 ? bits : attr::Normal;
}

timespec TimespecOf(const std::optional<UtcMilliseconds>& stamp) {
    if (!stamp)
        return {0, UTIME_OMIT};
    const UtcMilliseconds ms = *stamp;
    const std::int64_t seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    return {static_cast<time_t>(seconds), static_cast<long>((ms - seconds * 1000) * 1'000'000)};
}

// The attributes and the creation time kept with them, as one step that is undone when any part
// of it fails.
class StoredChange {
public:
    StoredChange(const NativePath& path, const EntryState& seen) : path(path), seen(seen) {}

    std::error_code Make(const std::optional<std::uint32_t>& attributes,
                         const std::optional<UtcMilliseconds>& created) {
        Plan(attributes, created);
        if (record) {
            if (const std::error_code error = WriteRecord())
                return error;
        }
        const mode_t now = lent ? static_cast<mode_t>(seen.mode | S_IWUSR) : seen.mode;
        const mode_t target = mode.value_or(seen.mode);
        if (target != now) {
            if (chmod(path.c_str(), target) != 0) {
                const std::error_code error = LastSystemError();
                Undo();
                return error;
            }
            modeChanged = true;
        }
        return {};
    }

    // The permissions this change asked for, when it asked for any.
    const std::optional<mode_t>& ModeAsked() const { return mode; }

    // Puts back the record and the permissions the entry had.
    void Undo() {
        if (recordWritten) {
            if (seen.storedRecord)
                lsetxattr(path.c_str(), RecordName, seen.storedRecord->data(),
                          seen.storedRecord->size(), 0);
            else
                lremovexattr(path.c_str(), RecordName);
        }
        if (lent || modeChanged)
            chmod(path.c_str(), seen.mode);
    }

private:
    void Plan(const std::optional<std::uint32_t>& attributes,
              const std::optional<UtcMilliseconds>& created) {
        const bool folder = seen.kind == EntryKind::Folder;
        const std::uint32_t oldBits = seen.storedBits.value_or(
            folder ? attr::Directory : ((seen.mode & S_IWUSR) ? 0 : attr::ReadOnly));
        std::uint32_t bits = oldBits;
        if (attributes) {
            const std::uint32_t settable = *attributes & attr::Settable;
            bits = (oldBits & ~attr::Settable) | settable;
            if (!folder) {
                const mode_t wanted =
                    (settable & attr::ReadOnly) ? (seen.mode & ~AllWrite) : (seen.mode | S_IWUSR);
                if (wanted != seen.mode)
                    mode = wanted;
            }
        }
        // Hidden, system, archive, a folder's read-only and a changed creation time have no other
        // place; a file's read-only is recorded too, so that a Samba share shows it.
        recordRequired = created || (bits & (attr::Hidden | attr::System | attr::Archive)) ||
                         (folder && (bits & attr::ReadOnly));
        const bool unchanged = seen.storedBits && bits == *seen.storedBits && !created;
        if (unchanged || !(recordRequired || seen.storedRecord || (bits & attr::ReadOnly)))
            return;
        // A record made here holds the creation time shown; one that was read keeps its own unless
        // another is asked for. ReadStored made sure that the one read can be rewritten.
        std::optional<std::int64_t> createTime;
        if (created || !seen.storedRecord)
            createTime = NtTimeFromUtcMilliseconds(created.value_or(*seen.created));
        record = UpdatedDosAttrib(seen.storedRecord, attr::Settable, bits, createTime);
    }

    std::error_code WriteRecord() {
        if (SetRecord())
            return {};
        // Everyone but root needs write permission to change a file's record: lent for the moment.
        if (errno == EACCES && seen.kind == EntryKind::File && !(seen.mode & S_IWUSR)) {
            if (chmod(path.c_str(), static_cast<mode_t>(seen.mode | S_IWUSR)) != 0)
                return std::make_error_code(std::errc::permission_denied);
            lent = true;
            if (SetRecord())
                return {};
        }
        const std::error_code error = LastSystemError();
        // Where nothing can be stored (no user extended attributes, a FIFO or device), a file's
        // read-only still lives in its permissions.
        const bool nowhere = errno == ENOTSUP || (errno == EPERM && seen.kind == EntryKind::Other);
        if (!recordRequired && nowhere)
            return {};
        Undo();
        return error;
    }

    bool SetRecord() {
        if (lsetxattr(path.c_str(), RecordName, record->data(), record->size(), 0) != 0)
            return false;
        recordWritten = true;
        return true;
    }

    const NativePath& path;
    const EntryState& seen;
    std::optional<std::string> record;
    std::optional<mode_t> mode;
    bool recordRequired = false;
    bool recordWritten = false;
    bool lent = false;
    bool modeChanged = false;
};

} // namespace

bool ReadEntryState(const NativePath& path, EntryState& state, std::error_code& error) {
    state = EntryState();
    struct statx status;
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, StatxEntry,
              &status) != 0) {
        error = LastSystemError();
        return false;
    }
    state.identity = IdentityOf(status);
    state.kind = KindOf(status.stx_mode);
    state.mode = status.stx_mode & 07777;
    state.modified = MillisecondsOf(status.stx_mtime);
    state.accessed = MillisecondsOf(status.stx_atime);
    state.modifiedExact = ExactOf(status.stx_mtime);
    state.accessedExact = ExactOf(status.stx_atime);
    state.size = state.kind == EntryKind::Folder ? 0 : static_cast<std::int64_t>(status.stx_size);
    const VolumeFacts volume = FactsOfVolume(path, status);
    state.keepsWhatItIsGiven = volume.keepsWhatItIsGiven;
    if (state.kind != EntryKind::Link && volume.ntfs)
        ReadNtfsMetadata(path, state, status);
    else
        ReadStored(path, state, status);
    return true;
}

ChangeOutcome ChangeEntry(const NativePath& path, const EntryState& seen,
                          const EntryChange& change) {
    ChangeOutcome outcome;
    const bool link = seen.kind == EntryKind::Link;
    bool stampsWritten = false;
    if (change.modified || change.accessed) {
        const timespec times[2] = {TimespecOf(change.accessed), TimespecOf(change.modified)};
        stampsWritten = utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
        if (!stampsWritten)
            outcome.times = LastSystemError();
    }

    std::optional<UtcMilliseconds> created = change.created;
    if (created && link)
        outcome.times = EntryError::LinkKeepsNoCreationTime;
    else if (created && !FitsRecord(*created))
        outcome.times = EntryError::CreationTimeOutOfRange;
    if (outcome.times == EntryError::LinkKeepsNoCreationTime ||
        outcome.times == EntryError::CreationTimeOutOfRange)
        created.reset();
    std::optional<std::uint32_t> attributes = change.attributes;
    // A link can only be normal, which it is already.
    if (attributes && link && (*attributes & attr::Settable))
        outcome.attributes = EntryError::LinkKeepsNoAttributes;
    if (link)
        attributes.reset();

    StoredChange stored(path, seen);
    if ((attributes || created) && seen.storedProblem) {
        // What is stored could not be read, so it is never written back.
        if (attributes)
            outcome.attributes = seen.storedProblem;
        if (created && !outcome.times)
            outcome.times = seen.storedProblem;
    } else if (attributes || created) {
        const std::error_code error = seen.keptIn == KeptIn::Ntfs
                                          ? WriteNtfsMetadata(path, seen, attributes, created)
                                          : stored.Make(attributes, created);
        if (error) {
            if (attributes)
                outcome.attributes = error;
            if (created && !outcome.times)
                outcome.times = error;
        }
    }

    // What the file system kept is read back where it may clamp, round or ignore what it took.
    const bool modeAsked = stored.ModeAsked() && !outcome.attributes;
    const auto kept = [](const std::optional<UtcMilliseconds>& stamp) {
        return !stamp || WithinKeptRange(*stamp);
    };
    if ((!stampsWritten && !modeAsked) ||
        (seen.keepsWhatItIsGiven && kept(change.modified) && kept(change.accessed)))
        return outcome;
    struct statx status;
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
              STATX_MODE | STATX_ATIME | STATX_MTIME, &status) != 0)
        return outcome;
    const auto check = [&](StampKind kind, const std::optional<UtcMilliseconds>& asked,
                           const struct statx_timestamp& stamp) {
        if (asked && stampsWritten &&
            std::llabs(MillisecondsOf(stamp) - *asked) >= StampGranularity)
            outcome.notKept.push_back({kind, *asked, MillisecondsOf(stamp)});
    };
    check(StampKind::Modified, change.modified, status.stx_mtime);
    check(StampKind::Accessed, change.accessed, status.stx_atime);
    if (modeAsked && (status.stx_mode & 07777) != *stored.ModeAsked()) {
        stored.Undo();
        outcome.attributes = EntryError::ReadOnlyNotKept;
    }
    return outcome;
}
