#include "Entry.h"

#include "EntryError.h"
#include "EntrySystem.h"
#include "FileAttributes.h"
#include "WinHandle_win.h"
#include "WinPath_win.h"

#include <cstdlib>

namespace {

// The coarsest time a file system keeps (FAT's two seconds): a smaller difference is its own
// rounding, not a refusal.
constexpr UtcMilliseconds StampGranularity = 2000;

// Bits the system lets programs set that this program leaves alone: a change keeps them.
constexpr DWORD KeptBits =
    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// What ReadEntryState tells, from the handle or from the path.
struct Metadata {
    DWORD attributes;
    LARGE_INTEGER created, modified, accessed;
    std::int64_t size;
    LARGE_INTEGER changed; // zero where only the folder's record was read
};

// The attributes, the times and the size, without the volume that GetFileInformationByHandle
// asks for too (which costs Wine a round to its mount manager).
bool ReadMetadata(HANDLE entry, Metadata& metadata) {
    FILE_BASIC_INFO basic;
    FILE_STANDARD_INFO standard;
    if (!GetFileInformationByHandleEx(entry, FileBasicInfo, &basic, sizeof basic) ||
        !GetFileInformationByHandleEx(entry, FileStandardInfo, &standard, sizeof standard))
        return false;
    metadata = {basic.FileAttributes, basic.CreationTime,          basic.LastWriteTime,
                basic.LastAccessTime, standard.EndOfFile.QuadPart, basic.ChangeTime};
    return true;
}

Metadata MetadataOf(const WIN32_FILE_ATTRIBUTE_DATA& data) {
    return {data.dwFileAttributes,
            TicksOf(data.ftCreationTime),
            TicksOf(data.ftLastWriteTime),
            TicksOf(data.ftLastAccessTime),
            static_cast<std::int64_t>(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 |
                                      data.nFileSizeLow),
            {}};
}

void Fill(const Metadata& metadata, EntryState& state) {
    const DWORD bits = metadata.attributes;
    state.kind = (bits & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryKind::Link
                 : (bits & FILE_ATTRIBUTE_DIRECTORY)   ? EntryKind::Folder
                                                       : EntryKind::File;
    state.attributes = bits;
    state.storedBits = bits;
    state.created = MillisecondsOf(metadata.created);
    state.createdExact = ExactTimeOf(metadata.created);
    state.modified = MillisecondsOf(metadata.modified);
    state.accessed = MillisecondsOf(metadata.accessed);
    state.modifiedExact = ExactTimeOf(metadata.modified);
    state.accessedExact = ExactTimeOf(metadata.accessed);
    if (metadata.changed.QuadPart != 0)
        state.metadataChanged = ExactTimeOf(metadata.changed);
    if (!(bits & FILE_ATTRIBUTE_DIRECTORY))
        state.size = metadata.size;
}

// Zero leaves a time as it is, so the very first instant of 1601 cannot be set either. `finer`
// is kept to the system's 100 nanoseconds.
bool StampOf(UtcMilliseconds instant, std::int32_t finer, LARGE_INTEGER& ticks) {
    FILETIME stamp;
    if (!FileTimeOf(instant, stamp))
        return false;
    ticks = TicksOf(stamp);
    ticks.QuadPart += finer / 100;
    return ticks.QuadPart > 0;
}

// The asked times into `basic`, whose zero members leave the others as they are; nothing when
// one of them cannot be stored.
std::error_code StampsInto(const EntryChange& change, FILE_BASIC_INFO& basic) {
    FILE_BASIC_INFO stamps{};
    if (change.created && !StampOf(*change.created, change.finer.created, stamps.CreationTime))
        return EntryError::CreationTimeOutOfRange;
    if ((change.modified &&
         !StampOf(*change.modified, change.finer.modified, stamps.LastWriteTime)) ||
        (change.accessed &&
         !StampOf(*change.accessed, change.finer.accessed, stamps.LastAccessTime)))
        return std::make_error_code(std::errc::invalid_argument);
    basic.CreationTime = stamps.CreationTime;
    basic.LastWriteTime = stamps.LastWriteTime;
    basic.LastAccessTime = stamps.LastAccessTime;
    return {};
}

// The settable set exactly as asked and the kept bits as they are; the system itself keeps the
// rest (the folder bit among them). Normal stands only alone.
DWORD AttributesToWrite(std::uint32_t asked, DWORD now) {
    const DWORD bits = (asked & attr::Settable) | (now & KeptBits);
    return bits ? bits : FILE_ATTRIBUTE_NORMAL;
}

} // namespace

bool ReadEntryState(const NativePath& path, EntryState& state, std::error_code& error) {
    state = EntryState();
    // Only the metadata, and of a link itself. Opening for attributes alone is not hindered by
    // how others share the file, so a file held open without sharing still answers.
    const OwnedHandle entry = OpenEntry(path, FILE_READ_ATTRIBUTES);
    Metadata metadata;
    if (entry && ReadIdentity(entry.get(), state.identity) && ReadMetadata(entry.get(), metadata)) {
        Fill(metadata, state);
        return true;
    }
    // Some files cannot be opened even so (the system's paging file): the folder's own record
    // still tells their metadata, though not who they are.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!entry && GetLastError() == ERROR_SHARING_VIOLATION &&
        GetFileAttributesExW(ExtendedPath(path).c_str(), GetFileExInfoStandard, &data)) {
        Fill(MetadataOf(data), state);
        return true;
    }
    error = LastWindowsError();
    return false;
}

std::uint32_t AttributesOfName(const NativePath&, const EntryState&) {
    return 0;
}

namespace {

// Opens the entry for changing its metadata and checks that it is still the one `seen`
// describes, unchanged since. Only these rights are needed, so read-only files and files that
// others hold open take a change too; a link takes it itself.
std::error_code OpenAsSeen(const NativePath& path, const EntryState& seen, OwnedHandle& entry,
                           FILE_BASIC_INFO& now) {
    entry = OpenEntry(path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES);
    EntryIdentity identity;
    if (!entry || !ReadIdentity(entry.get(), identity) ||
        !GetFileInformationByHandleEx(entry.get(), FileBasicInfo, &now, sizeof now))
        return LastWindowsError();
    if (!SameEntry(seen.identity, identity))
        return EntryError::NowOther;
    if (seen.metadataChanged != ExactTime{} && ExactTimeOf(now.ChangeTime) != seen.metadataChanged)
        return EntryError::ChangedSince;
    return {};
}

} // namespace

// A change opens the entry once and checks it against what was read, so nothing more is held
// between the two.
struct HeldEntry::Held {};

HeldEntry::HeldEntry() = default;
HeldEntry::~HeldEntry() = default;
HeldEntry::HeldEntry(HeldEntry&&) noexcept = default;
HeldEntry& HeldEntry::operator=(HeldEntry&&) noexcept = default;

std::size_t EntriesHeldAtOnce() {
    return 4096;
}

bool ReadHeldEntry(const NativePath& path, EntryKind, HeldEntry&, EntryState& state,
                   std::error_code& error) {
    return ReadEntryState(path, state, error);
}

ChangeOutcome ChangeEntry(HeldEntry&, const NativePath& path, const EntryState& seen,
                          const EntryChange& change) {
    return ChangeEntry(path, seen, change);
}

ChangeOutcome ChangeEntry(const NativePath& path, const EntryState& seen,
                          const EntryChange& change) {
    ChangeOutcome outcome;
    FILE_BASIC_INFO basic{};
    const bool stampsAsked = change.created || change.modified || change.accessed;
    if (stampsAsked) {
        outcome.times = StampsInto(change, basic);
        if (outcome.times == EntryError::CreationTimeOutOfRange)
            std::swap(outcome.times, outcome.created);
    }
    const bool stampsToWrite = stampsAsked && !outcome.times && !outcome.created;
    if (!stampsToWrite && !change.attributes)
        return outcome;
    OwnedHandle entry;
    FILE_BASIC_INFO now;
    outcome.refused = OpenAsSeen(path, seen, entry, now);
    if (outcome.refused)
        return outcome;
    // Times and attributes go in one call through one handle, to the entry that was read: both
    // are written, or neither.
    if (change.attributes)
        basic.FileAttributes = AttributesToWrite(*change.attributes, now.FileAttributes);
    if (!SetFileInformationByHandle(entry.get(), FileBasicInfo, &basic, sizeof basic)) {
        const std::error_code error = LastWindowsError();
        if (change.modified || change.accessed)
            outcome.times = error;
        if (change.created)
            outcome.created = error;
        if (change.attributes)
            outcome.attributes = error;
        return outcome;
    }

    // What the file system kept is read back: it may clamp or round a time, and keep no read-only
    // mark (Wine's on a folder). Attributes it did not keep as asked are put back as they were,
    // and told.
    FILE_BASIC_INFO kept;
    if (!GetFileInformationByHandleEx(entry.get(), FileBasicInfo, &kept, sizeof kept))
        return outcome;
    if (change.attributes &&
        (kept.FileAttributes ^ basic.FileAttributes) & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO before{};
        before.FileAttributes = AttributesToWrite(now.FileAttributes, now.FileAttributes);
        SetFileInformationByHandle(entry.get(), FileBasicInfo, &before, sizeof before);
        outcome.attributes = EntryError::ReadOnlyNotKept;
    }
    if (!stampsToWrite)
        return outcome;
    const auto check = [&](StampKind kind, const std::optional<UtcMilliseconds>& asked,
                           const LARGE_INTEGER& stamp) {
        if (asked && std::llabs(MillisecondsOf(stamp) - *asked) >= StampGranularity)
            outcome.notKept.push_back({kind, *asked, MillisecondsOf(stamp)});
    };
    check(StampKind::Created, change.created, kept.CreationTime);
    check(StampKind::Modified, change.modified, kept.LastWriteTime);
    check(StampKind::Accessed, change.accessed, kept.LastAccessTime);
    return outcome;
}

// The system keeps a time to 100 nanoseconds.
const std::int32_t TimeStepNanoseconds = 100;

void ExpectStoredAfter(const EntryState& before, const EntryChange& change, EntryState& after) {
    if (change.created) {
        after.created = change.created;
        after.createdExact = ExactTimeOf(
            *change.created, change.finer.created / TimeStepNanoseconds * TimeStepNanoseconds);
    }
    if (change.attributes && before.attributes) {
        const DWORD written = AttributesToWrite(*change.attributes, *before.attributes);
        // The system keeps what is not settable (the folder bit, a link's) as it was.
        const DWORD bits = (*before.attributes & ~(attr::Settable | KeptBits | attr::Normal)) |
                           (written & ~attr::Normal);
        after.attributes = bits ? bits : attr::Normal;
        after.storedBits = after.attributes;
    }
}

std::error_code RestoreEntry(const NativePath& path, const EntryState& now,
                             const EntryState& before, std::optional<PutBackFailure>*) {
    if (!SameEntry(before.identity, now.identity))
        return EntryError::NowOther;
    OwnedHandle entry;
    FILE_BASIC_INFO current;
    if (const std::error_code error = OpenAsSeen(path, now, entry, current))
        return error;
    FILE_BASIC_INFO basic{};
    basic.CreationTime = TicksOf(before.createdExact);
    basic.LastWriteTime = TicksOf(before.modifiedExact);
    basic.LastAccessTime = TicksOf(before.accessedExact);
    if (before.attributes)
        basic.FileAttributes = AttributesToWrite(*before.attributes, current.FileAttributes);
    return SetFileInformationByHandle(entry.get(), FileBasicInfo, &basic, sizeof basic)
               ? std::error_code()
               : LastWindowsError();
}
