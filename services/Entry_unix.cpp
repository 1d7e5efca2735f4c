#include "Entry.h"

#include "DosAttrib.h"
#include "EntryError.h"
#include "EntrySystem.h"
#include "FatAttributes_unix.h"
#include "FileAttributes.h"
#include "NtfsMetadata_unix.h"
#include "OpenEntry_unix.h"
#include "SmbMetadata_unix.h"
#include "Statx_unix.h"
#include "Volume_unix.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

constexpr const char* RecordName = "user.DOSATTRIB";
constexpr unsigned StatxEntry = StatxTimes | STATX_INO | STATX_SIZE | StatxMountId;
constexpr mode_t AllWrite = S_IWUSR | S_IWGRP | S_IWOTH;
// The coarsest time a file system keeps (FAT's two seconds): a smaller difference is its own
// rounding, not a refusal.
constexpr UtcMilliseconds StampGranularity = 2000;

// Samba and Wine show a dot-file as hidden. (Looked at in place: this runs for every entry.)
bool IsDotName(std::string_view path) {
    path = path.substr(0, path.find_last_not_of('/') + 1);
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    return name.size() > 1 && name[0] == '.' && name != "..";
}

// Where the record is kept, on Linux's own volumes; a volume of Windows's (a FAT stick, a disc)
// shows a dot-name as its own bits say, as Windows does.
bool DotNameHides(std::string_view path, const EntryState& state) {
    return state.keptIn == KeptIn::Record && state.volume == VolumeKind::Other && IsDotName(path);
}

// The value of the record at any length: the usual size is asked for in one call, into a buffer
// on the stack, so that the value is held at its own size. `get` is getxattr on the entry.
template <typename Get>
std::error_code ReadRecordValue(const Get& get, std::optional<std::string>& value) {
    char usual[256];
    const ssize_t size = get(usual, sizeof usual);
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
        const ssize_t needed = get(nullptr, 0);
        if (needed < 0)
            return LastSystemError();
        buffer.assign(static_cast<std::size_t>(needed) + 1, '\0');
        const ssize_t read = get(buffer.data(), buffer.size());
        if (read >= 0) {
            buffer.resize(static_cast<std::size_t>(read));
            value = std::move(buffer);
            return {};
        }
    }
}

template <typename Get>
void ReadStored(const NativePath& path, const Get& get, EntryState& state,
                const struct statx& status) {
    if (state.kind != EntryKind::Link)
        state.storedProblem = ReadRecordValue(get, state.storedRecord);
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
    if (DotNameHides(path, state))
        bits |= attr::Hidden;
    state.attributes = bits != 0 ? bits : attr::Normal;
}

timespec TimespecOf(const ExactTime& time) {
    return {static_cast<time_t>(time.seconds), static_cast<long>(time.nanoseconds)};
}

timespec TimespecOf(const std::optional<UtcMilliseconds>& stamp, std::int32_t finer) {
    return stamp ? TimespecOf(ExactTimeOf(*stamp, finer)) : timespec{0, UTIME_OMIT};
}

// What the stored record and the permissions are to become, and how to get there and back.
struct StoredTarget {
    // A new record value, or none to write (`remove` set: the record goes).
    std::optional<std::string> record;
    bool remove = false;
    // The permissions asked for, when they change.
    std::optional<mode_t> mode;
    // Whether the record must be stored (no other place holds what it says).
    bool recordRequired = false;
};

// The attributes and the creation time kept with them, as one step that is undone when any part
// of it fails. Every call goes through the one open entry.
class StoredChange {
public:
    StoredChange(const OpenEntry& entry, const EntryState& seen) : entry(entry), seen(seen) {}

    // Any failure puts back what was written; PutBack() tells when that failed too.
    std::error_code Make(const StoredTarget& target) {
        this->target = &target;
        recordWritten = lent = modeChanged = false;
        putBack.reset();
        std::error_code error;
        if (target.record || target.remove)
            error = WriteRecord();
        const mode_t now = lent ? static_cast<mode_t>(seen.mode | S_IWUSR) : seen.mode;
        const mode_t wanted = target.mode.value_or(seen.mode);
        if (!error && wanted != now) {
            if (entry.Chmod(wanted) == 0)
                modeChanged = true;
            else
                error = LastSystemError();
        }
        if (error)
            putBack = Undo();
        return error;
    }

    const std::optional<PutBackFailure>& PutBack() const { return putBack; }

    // Puts back the record and the permissions the entry had; what could not be put back.
    std::optional<PutBackFailure> Undo() {
        std::optional<PutBackFailure> failure;
        if (recordWritten) {
            const int result = seen.storedRecord
                                   ? entry.SetAttribute(RecordName, seen.storedRecord->data(),
                                                        seen.storedRecord->size())
                                   : entry.RemoveAttribute(RecordName);
            if (result != 0 && !(errno == ENODATA && !seen.storedRecord))
                failure = PutBackFailure{"its stored record", LastSystemError(), {}, {}};
        }
        if ((lent || modeChanged) && entry.Chmod(seen.mode) != 0 && !failure)
            failure = PutBackFailure{"its permissions", LastSystemError(), {}, {}};
        return failure;
    }

private:
    std::error_code WriteRecord() {
        if (SetRecord())
            return {};
        // Everyone but root needs write permission to change a file's record: lent for the moment.
        if (errno == EACCES && seen.kind == EntryKind::File && !(seen.mode & S_IWUSR)) {
            if (entry.Chmod(static_cast<mode_t>(seen.mode | S_IWUSR)) != 0)
                return std::make_error_code(std::errc::permission_denied);
            lent = true;
            if (SetRecord())
                return {};
        }
        const std::error_code error = LastSystemError();
        // Where nothing can be stored (no user extended attributes, a FIFO or device), a file's
        // read-only still lives in its permissions.
        const bool nowhere = errno == ENOTSUP || (errno == EPERM && seen.kind == EntryKind::Other);
        if (!target->recordRequired && nowhere) {
            if (lent)
                entry.Chmod(seen.mode);
            lent = false;
            return {};
        }
        return error;
    }

    bool SetRecord() {
        const int result = target->record ? entry.SetAttribute(RecordName, target->record->data(),
                                                               target->record->size())
                                          : entry.RemoveAttribute(RecordName);
        if (result != 0 && !(target->remove && errno == ENODATA))
            return false;
        recordWritten = true;
        return true;
    }

    const OpenEntry& entry;
    const EntryState& seen;
    const StoredTarget* target = nullptr;
    std::optional<PutBackFailure> putBack;
    bool recordWritten = false;
    bool lent = false;
    bool modeChanged = false;
};

// What the attributes and the creation time asked for make of the record and the permissions.
StoredTarget PlanStored(const EntryState& seen, const std::optional<std::uint32_t>& attributes,
                        const std::optional<UtcMilliseconds>& created) {
    StoredTarget target;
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
                target.mode = wanted;
        }
    }
    // Hidden, system, archive, a folder's read-only and a changed creation time have no other
    // place; a file's read-only is recorded too, so that a Samba share shows it.
    target.recordRequired = created || (bits & (attr::Hidden | attr::System | attr::Archive)) ||
                            (folder && (bits & attr::ReadOnly));
    const bool unchanged = seen.storedBits && bits == *seen.storedBits && !created;
    if (unchanged || !(target.recordRequired || seen.storedRecord || (bits & attr::ReadOnly)))
        return target;
    // A record made here holds the creation time shown; one that was read keeps its own unless
    // another is asked for. ReadStored made sure that the one read can be rewritten.
    std::optional<std::int64_t> createTime;
    if (created || !seen.storedRecord)
        createTime = NtTimeFromUtcMilliseconds(created.value_or(*seen.created));
    target.record = UpdatedDosAttrib(seen.storedRecord, attr::Settable, bits, createTime);
    return target;
}

} // namespace

namespace {

// What one look at the entry's status tells, and the facts of its volume; `path` is where it was
// found.
VolumeFacts ReadStatus(const NativePath& path, const struct statx& status, EntryState& state) {
    state.identity = IdentityOf(status);
    state.kind = KindOf(status.stx_mode);
    state.mode = status.stx_mode & 07777;
    state.modified = MillisecondsOf(status.stx_mtime);
    state.accessed = MillisecondsOf(status.stx_atime);
    state.modifiedExact = ExactOf(status.stx_mtime);
    state.accessedExact = ExactOf(status.stx_atime);
    state.metadataChanged = ExactOf(status.stx_ctime);
    state.size = state.kind == EntryKind::Folder ? 0 : static_cast<std::int64_t>(status.stx_size);
    const VolumeFacts volume = FactsOfVolume(path, status);
    state.keepsWhatItIsGiven = volume.keepsWhatItIsGiven;
    state.volume = volume.kind;
    state.unchangeable = volume.unchangeable;
    // Where the volume's own bits hold read-only, the write permissions only follow them (ntfs3
    // also gives everyone write permission after an attribute change, until it is mounted again).
    if (volume.keptIn == KeptIn::Fat || volume.keptIn == KeptIn::Smb ||
        volume.kind == VolumeKind::Ntfs3)
        state.mode &= ~AllWrite;
    // An SMB share's birth time is its creation time, which a change may set: it tells nothing
    // of which entry this is.
    if (volume.keptIn == KeptIn::Smb)
        state.identity.birthNanoseconds = 0;
    return volume;
}

// The bits of an entry on a FAT or exFAT volume, read through the entry itself: its status is
// taken again from the descriptor, so that both are of the same entry.
void ReadFat(const NativePath& path, EntryState& state, struct statx& status) {
    state.keptIn = KeptIn::Fat;
    // Known whether or not the bits can be read.
    state.created = MillisecondsOf(status.stx_btime);
    OpenEntry entry;
    state.storedProblem = entry.Open(path, true);
    if (!state.storedProblem && !entry.OpenedForReading())
        state.storedProblem = std::make_error_code(std::errc::permission_denied);
    struct statx opened;
    if (!state.storedProblem && entry.Statx(StatxEntry, opened) != 0)
        state.storedProblem = LastSystemError();
    if (state.storedProblem)
        return;
    if (!SameEntry(state.identity, IdentityOf(opened)) || KindOf(opened.stx_mode) != state.kind) {
        state.storedProblem = EntryError::ChangedSince;
        return;
    }
    status = opened;
    ReadStatus(path, status, state);
    std::uint32_t bits = 0;
    state.storedProblem = GetFatAttributes(entry, bits);
    if (state.storedProblem)
        return;
    state.storedBits = bits;
    state.attributes = bits != 0 ? bits : attr::Normal;
}

// Windows shows every entry of a disc read-only.
void ShowAsOnDisc(EntryState& state) {
    if (state.volume != VolumeKind::Disc || !state.attributes || state.kind == EntryKind::Link)
        return;
    state.attributes = (*state.attributes & ~attr::Normal) | attr::ReadOnly;
}

} // namespace

bool ReadEntryState(const NativePath& path, EntryState& state, std::error_code& error) {
    state = EntryState();
    struct statx status;
    // As the server has it now, not as a network client cached it (local volumes are always so).
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, StatxEntry,
              &status) != 0) {
        error = LastSystemError();
        return false;
    }
    const KeptIn keptIn = ReadStatus(path, status, state).keptIn;
    // A link's own attributes are nowhere: it reads as the record path reads it.
    switch (state.kind == EntryKind::Link ? KeptIn::Record : keptIn) {
    case KeptIn::Ntfs:
        ReadNtfsMetadata(path, state, status);
        break;
    case KeptIn::Fat:
        ReadFat(path, state, status);
        break;
    case KeptIn::Smb:
        ReadSmbMetadata(path, state, status);
        break;
    case KeptIn::Record:
        ReadStored(
            path,
            [&path](void* value, std::size_t size) {
                return lgetxattr(path.c_str(), RecordName, value, size);
            },
            state, status);
        break;
    }
    ShowAsOnDisc(state);
    return true;
}

std::uint32_t AttributesOfName(const NativePath& path, const EntryState& state) {
    return DotNameHides(path, state) ? attr::Hidden : 0;
}

namespace {

// Whether the entry opened is still the one `seen` describes, unchanged since.
std::error_code CheckAsSeen(const OpenEntry& entry, const EntryState& seen) {
    struct statx now;
    if (entry.Statx(STATX_TYPE | STATX_INO | STATX_BTIME | STATX_CTIME, now) != 0)
        return LastSystemError();
    if (!SameEntry(seen.identity, IdentityOf(now)) || KindOf(now.stx_mode) != seen.kind)
        return EntryError::NowOther;
    if (seen.metadataChanged != ExactTime{} && ExactOf(now.stx_ctime) != seen.metadataChanged)
        return EntryError::ChangedSince;
    return {};
}

// Opens the entry and checks that it is still the one `seen` describes, unchanged since.
std::error_code OpenAsSeen(const NativePath& path, const EntryState& seen, OpenEntry& entry) {
    // FAT's attribute calls are taken only by an entry opened for reading.
    const bool plainOpen = (seen.keepsWhatItIsGiven || seen.keptIn == KeptIn::Fat) &&
                           (seen.kind == EntryKind::File || seen.kind == EntryKind::Folder);
    if (const std::error_code error = entry.Open(path, plainOpen))
        return error;
    return CheckAsSeen(entry, seen);
}

// Why the entry's volume sets no creation time from Linux; empty where it does.
std::error_code CreationTimeFixedOn(VolumeKind volume) {
    switch (volume) {
    case VolumeKind::Vfat:
        return EntryError::FatCreationTimeFixed;
    case VolumeKind::Exfat:
        return EntryError::ExfatCreationTimeFixed;
    case VolumeKind::Ntfs3:
        return EntryError::Ntfs3CreationTimeFixed;
    default:
        return {};
    }
}

// Sets the settable FAT bits asked for, in one call: all or nothing.
std::error_code WriteFat(const OpenEntry& entry, const EntryState& seen,
                         const std::optional<std::uint32_t>& attributes) {
    const std::uint32_t old = seen.storedBits.value_or(0);
    const std::uint32_t bits = attributes ? SettableBitsAfter(old, *attributes) : old;
    if (bits == old)
        return {};
    const std::error_code error = SetFatAttributes(entry, bits);
    if (error == EntryError::AttributesNotKept) {
        // Taken in part: the rest goes back as it was.
        SetFatAttributes(entry, old);
        if (seen.volume == VolumeKind::Exfat && seen.kind == EntryKind::Folder &&
            (bits & attr::ReadOnly))
            return EntryError::ExfatKeepsNoFolderReadOnly;
    }
    // exFAT keeps System for its administrator: neither set nor cleared, nor anything else of a
    // file that has it.
    if (error == std::errc::operation_not_permitted && seen.volume == VolumeKind::Exfat &&
        ((old | bits) & attr::System))
        return EntryError::ExfatSystemForAdministrator;
    return error;
}

// What every reader of the entry sees now, for a report of what `failure` left it with.
void NoteWhatIsLeft(const NativePath& path, const EntryState& seen, PutBackFailure& failure) {
    EntryState now;
    std::error_code error;
    if (!ReadEntryState(path, now, error) || !SameEntry(seen.identity, now.identity))
        return;
    failure.attributesLeft = now.attributes;
    if (now.keptIn == KeptIn::Record)
        failure.recordLeft = now.storedBits;
}

} // namespace

namespace {

// The attributes and the creation time a change still tries once the checks that need no call
// have refused theirs.
struct StoredAsk {
    std::optional<std::uint32_t> attributes;
    std::optional<UtcMilliseconds> created;
    bool any() const { return attributes || created; }
};

// Whether a time asked for is one every Linux volume keeps as given.
bool KeptEverywhere(const std::optional<UtcMilliseconds>& stamp) {
    return !stamp || WithinKeptRange(*stamp);
}

// How far a time read back may be from the one written before it counts as not kept. On the
// kernel's FAT and exFAT, whose steps are known, every rounding is what the volume did not keep;
// elsewhere a difference within FAT's steps may be a driver's own conversion.
UtcMilliseconds RoundingAllowedOn(VolumeKind volume) {
    const bool fat = volume == VolumeKind::Vfat || volume == VolumeKind::Exfat;
    return fat ? 1 : StampGranularity;
}

// One change made through the entry opened, which is the one `seen` describes: the times, the
// checks of what is asked for, the stored attributes, then what the file system kept.
class OpenedChange {
public:
    OpenedChange(const OpenEntry& entry, const NativePath& path, const EntryState& seen,
                 const EntryChange& change)
        : entry(entry), path(path), seen(seen), change(change), stored(entry, seen) {}

    // Made once: the outcome is handed over.
    ChangeOutcome Make() && {
        if (seen.unchangeable) {
            outcome.refused = seen.unchangeable;
            return std::move(outcome);
        }
        WriteTimes();
        if (const StoredAsk ask = TriableStoredAsk(); ask.any())
            WriteStored(ask);
        ReadBack();
        return std::move(outcome);
    }

private:
    void WriteTimes() {
        if (!change.modified && !change.accessed)
            return;
        timespec times[2] = {TimespecOf(change.accessed, change.finer.accessed),
                             TimespecOf(change.modified, change.finer.modified)};
        // Some FUSE drivers (FAT's) take a time left out as "now": there the other one is
        // written as it was read.
        if (!seen.keepsWhatItIsGiven) {
            if (!change.accessed)
                times[0] = TimespecOf(seen.accessedExact);
            if (!change.modified)
                times[1] = TimespecOf(seen.modifiedExact);
        }
        stampsWritten = entry.SetTimes(times) == 0;
        if (!stampsWritten)
            outcome.times = LastSystemError();
    }

    // What of the stored parts asked for may be written; the refusals are in the outcome.
    StoredAsk TriableStoredAsk() {
        const bool link = seen.kind == EntryKind::Link;
        StoredAsk ask{change.attributes, change.created};
        if (ask.created && link)
            outcome.created = EntryError::LinkKeepsNoCreationTime;
        else if (ask.created && !FitsRecord(*ask.created))
            outcome.created = EntryError::CreationTimeOutOfRange;
        else if (ask.created)
            outcome.created = CreationTimeFixedOn(seen.volume);
        if (outcome.created)
            ask.created.reset();
        // A link can only be normal, which it is already.
        if (ask.attributes && link && (*ask.attributes & attr::Settable))
            outcome.attributes = EntryError::LinkKeepsNoAttributes;
        if (link)
            ask.attributes.reset();
        // What is stored could not be read, so it is never written back.
        if (ask.any() && seen.storedProblem) {
            if (ask.attributes)
                outcome.attributes = seen.storedProblem;
            if (ask.created)
                outcome.created = seen.storedProblem;
            return {};
        }
        return ask;
    }

    void WriteStored(StoredAsk ask) {
        std::error_code error = WriteWhereKept(ask);
        // Where no record can be stored, the attributes may still be made without the creation
        // time (a file's read-only lives in its permissions).
        if (error == std::errc::not_supported && ask.created && ask.attributes &&
            seen.keptIn == KeptIn::Record && !stored.PutBack()) {
            outcome.created = error;
            ask.created.reset();
            error = MakeRecord(ask);
        }
        // An exFAT driver without attribute calls has no place for the record either.
        if (error == std::errc::not_supported && seen.volume == VolumeKind::Exfat)
            error = EntryError::ExfatKeepsOnlyReadOnly;
        if (error) {
            if (ask.attributes)
                outcome.attributes = error;
            if (ask.created)
                outcome.created = error;
        }
        if (stored.PutBack()) {
            outcome.putBack = stored.PutBack();
            NoteWhatIsLeft(path, seen, *outcome.putBack);
        }
    }

    // Writes the stored parts where the entry's volume keeps them.
    std::error_code WriteWhereKept(const StoredAsk& ask) {
        switch (seen.keptIn) {
        case KeptIn::Ntfs:
            return WriteNtfsMetadata(entry, seen, ask.attributes, ask.created);
        case KeptIn::Fat:
            return WriteFat(entry, seen, ask.attributes);
        case KeptIn::Smb: {
            const std::uint32_t old = seen.storedBits.value_or(0);
            return WriteSmbMetadata(entry, seen,
                                    ask.attributes ? SettableBitsAfter(old, *ask.attributes) : old,
                                    ask.created);
        }
        case KeptIn::Record:
            return MakeRecord(ask);
        }
        return {};
    }

    std::error_code MakeRecord(const StoredAsk& ask) {
        target = PlanStored(seen, ask.attributes, ask.created);
        return stored.Make(target);
    }

    // What the file system kept is read back where it may clamp, round or ignore what it took.
    void ReadBack() {
        const bool modeAsked = target.mode && !outcome.attributes;
        if ((!stampsWritten && !modeAsked) ||
            (seen.keepsWhatItIsGiven && KeptEverywhere(change.modified) &&
             KeptEverywhere(change.accessed)))
            return;
        struct statx status;
        if (entry.Statx(STATX_MODE | STATX_ATIME | STATX_MTIME, status) != 0)
            return;
        if (stampsWritten) {
            NoteStampKept(StampKind::Modified, change.modified, status.stx_mtime);
            NoteStampKept(StampKind::Accessed, change.accessed, status.stx_atime);
        }
        if (modeAsked && (status.stx_mode & 07777) != *target.mode) {
            outcome.attributes = EntryError::ReadOnlyNotKept;
            outcome.putBack = stored.Undo();
            if (outcome.putBack)
                NoteWhatIsLeft(path, seen, *outcome.putBack);
        }
    }

    void NoteStampKept(StampKind kind, const std::optional<UtcMilliseconds>& asked,
                       const struct statx_timestamp& stamp) {
        const UtcMilliseconds kept = MillisecondsOf(stamp);
        if (asked && std::llabs(kept - *asked) >= RoundingAllowedOn(seen.volume))
            outcome.notKept.push_back({kind, *asked, kept});
    }

    const OpenEntry& entry;
    const NativePath& path;
    const EntryState& seen;
    const EntryChange& change;
    StoredChange stored;
    // What the record and the permissions were to become, where the record path was taken.
    StoredTarget target;
    bool stampsWritten = false;
    ChangeOutcome outcome;
};

// Makes the change through the entry opened, which is the one `seen` describes.
ChangeOutcome ChangeOpened(const OpenEntry& entry, const NativePath& path, const EntryState& seen,
                           const EntryChange& change) {
    return OpenedChange(entry, path, seen, change).Make();
}

} // namespace

ChangeOutcome ChangeEntry(const NativePath& path, const EntryState& seen,
                          const EntryChange& change) {
    OpenEntry entry;
    if (const std::error_code refused = OpenAsSeen(path, seen, entry)) {
        ChangeOutcome outcome;
        outcome.refused = refused;
        return outcome;
    }
    return ChangeOpened(entry, path, seen, change);
}

struct HeldEntry::Held {
    OpenEntry entry;
};

HeldEntry::HeldEntry() = default;
HeldEntry::~HeldEntry() = default;
HeldEntry::HeldEntry(HeldEntry&&) noexcept = default;
HeldEntry& HeldEntry::operator=(HeldEntry&&) noexcept = default;

std::size_t EntriesHeldAtOnce() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 16;
    return static_cast<std::size_t>(std::clamp<rlim_t>(limit.rlim_cur / 2, 16, 4096));
}

bool ReadHeldEntry(const NativePath& path, EntryKind shownKind, HeldEntry& held, EntryState& state,
                   std::error_code& error) {
    // A file is opened for reading only where an open has no effect but itself: in a folder
    // whose last file was found on a volume of the kernel's own (the files of one change are
    // mostly in one folder). Elsewhere, and for the first file of a folder, it is opened as
    // itself only.
    thread_local NativePath lastFolder;
    thread_local bool lastFolderPlain = false;
    // The folder with its last separator, looked at in place: this runs for every entry.
    const std::string_view folder = std::string_view(path).substr(0, path.find_last_of('/') + 1);
    const bool plainOpen = shownKind == EntryKind::File && lastFolderPlain && folder == lastFolder;

    held.held = std::make_unique<HeldEntry::Held>();
    OpenEntry& entry = held.held->entry;
    error = entry.Open(path, plainOpen);
    struct statx status;
    if (!error && entry.Statx(StatxEntry, status) != 0)
        error = LastSystemError();
    state = EntryState();
    if (!error) {
        ReadStatus(path, status, state);
        // A link now where a file or folder was shown is another entry altogether.
        if (state.kind == EntryKind::Link && shownKind != EntryKind::Link)
            error = EntryError::NowOther;
    } else if (error == std::errc::too_many_symbolic_link_levels) {
        error = EntryError::NowOther;
    }
    if (error) {
        held.held.reset();
        return false;
    }
    const bool fileOrFolder = state.kind == EntryKind::File || state.kind == EntryKind::Folder;
    if (state.kind == EntryKind::File) {
        if (folder != lastFolder)
            lastFolder.assign(folder);
        lastFolderPlain = state.keepsWhatItIsGiven;
    }
    if (state.keepsWhatItIsGiven && fileOrFolder) {
        ReadStored(
            path,
            [&entry](void* value, std::size_t size) {
                return entry.GetAttribute(RecordName, value, size);
            },
            state, status);
        return true;
    }
    // Anywhere else the entry is read by its path, as everywhere else, and held as a change opens
    // it; the two must be the same entry, unchanged in between.
    held.held = std::make_unique<HeldEntry::Held>();
    if (!ReadEntryState(path, state, error))
        return false;
    error = OpenAsSeen(path, state, held.held->entry);
    if (error) {
        held.held.reset();
        return false;
    }
    return true;
}

ChangeOutcome ChangeEntry(HeldEntry& held, const NativePath& path, const EntryState& seen,
                          const EntryChange& change) {
    ChangeOutcome outcome;
    // Held since it was read, it is the same entry; whether another program changed it since is
    // looked at once more, just before writing.
    if (!held.held)
        outcome.refused = EntryError::NowOther;
    else
        outcome.refused = CheckAsSeen(held.held->entry, seen);
    if (!outcome.refused)
        outcome = ChangeOpened(held.held->entry, path, seen, change);
    held.held.reset();
    return outcome;
}

namespace {

// Writes the attribute bits (and the creation time kept with them) of `to` over those of `from`
// where the volume keeps them itself (NTFS, FAT, SMB), in one call: all or nothing.
std::error_code WriteOwnBits(const OpenEntry& entry, const EntryState& from, const EntryState& to) {
    if (!to.storedBits || !from.storedBits)
        return {};
    const bool bitsDiffer = to.storedBits != from.storedBits;
    switch (to.keptIn) {
    case KeptIn::Ntfs: {
        // ntfs3 sets no creation time: the one there is the one it had.
        const bool createdSettable = !CreationTimeFixedOn(from.volume);
        return WriteNtfsExactly(entry, *from.storedBits, *to.storedBits,
                                createdSettable ? to.created : std::nullopt);
    }
    case KeptIn::Fat:
        return bitsDiffer ? SetFatAttributes(entry, *to.storedBits) : std::error_code();
    case KeptIn::Smb: {
        const std::optional<UtcMilliseconds> created =
            to.created != from.created ? to.created : std::nullopt;
        return bitsDiffer || created ? WriteSmbMetadata(entry, from, *to.storedBits, created)
                                     : std::error_code();
    }
    case KeptIn::Record:
        return {};
    }
    return {};
}

} // namespace

std::error_code RestoreEntry(const NativePath& path, const EntryState& now,
                             const EntryState& before, std::optional<PutBackFailure>* halfLeft) {
    OpenEntry entry;
    if (const std::error_code error = OpenAsSeen(path, now, entry))
        return error;
    if (!SameEntry(before.identity, now.identity))
        return EntryError::NowOther;
    // The stored part first, since it can be taken back: when the times then fail, the entry is
    // returned whole to what it was found as.
    StoredChange stored(entry, now);
    const bool link = before.kind == EntryKind::Link;
    const bool ownBits = !link && before.keptIn != KeptIn::Record;
    std::error_code error;
    if (ownBits) {
        error = WriteOwnBits(entry, now, before);
    } else if (!link) {
        StoredTarget target;
        if (before.storedRecord != now.storedRecord) {
            target.record = before.storedRecord;
            target.remove = !before.storedRecord;
            target.recordRequired = true;
        }
        if (before.mode != now.mode)
            target.mode = before.mode;
        error = stored.Make(target);
        // Where no record can be stored (FAT through FUSE), what was to be stored in it never
        // was: the rest is made all the same, as a change makes it.
        if (error == std::errc::not_supported && target.record && !stored.PutBack()) {
            target.record.reset();
            target.remove = false;
            error = stored.Make(target);
        }
    }
    std::optional<PutBackFailure> failure = stored.PutBack();
    const timespec times[2] = {TimespecOf(before.accessedExact), TimespecOf(before.modifiedExact)};
    if (!error && entry.SetTimes(times) != 0) {
        error = LastSystemError();
        if (!ownBits)
            failure = stored.Undo();
        else if (const std::error_code again = WriteOwnBits(entry, before, now))
            failure = PutBackFailure{"its attributes", again, {}, {}};
    }
    if (failure && halfLeft) {
        NoteWhatIsLeft(path, now, *failure);
        *halfLeft = std::move(failure);
    }
    return error;
}

const std::int32_t TimeStepNanoseconds = 1;

void ExpectStoredAfter(const EntryState& before, const EntryChange& change, EntryState& after) {
    const std::optional<UtcMilliseconds> created =
        change.created && FitsRecord(*change.created) && !CreationTimeFixedOn(before.volume)
            ? change.created
            : std::nullopt;
    if (before.kind == EntryKind::Link || before.storedProblem || (!change.attributes && !created))
        return;
    if (created)
        after.created = created;
    if (before.keptIn != KeptIn::Record) {
        if (change.attributes && before.storedBits)
            after.storedBits = SettableBitsAfter(*before.storedBits, *change.attributes);
        return;
    }
    const StoredTarget target = PlanStored(before, change.attributes, created);
    if (target.record) {
        after.storedRecord = target.record;
        if (const std::optional<DosAttrib> parsed = ParseDosAttrib(*target.record))
            after.storedBits = parsed->attributes;
    }
    if (target.mode)
        after.mode = *target.mode;
}
