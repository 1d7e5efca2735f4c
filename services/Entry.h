#pragma once

#include "LocalTime.h"
#include "NativePath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// One entry of the file system as a single look at its metadata and stored record gives it, and
// the one change that makes it what the user asked for. A symbolic link is always the link
// itself, never the entry it points to.

// The same identity means the same entry: a change is refused when the path has come to name
// another one since it was shown. An index number alone is not enough, since a file system hands
// a freed one to the next entry it makes: where it keeps a birth time, that tells them apart.
// A zero member is unknown and not compared.
struct EntryIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::int64_t birthNanoseconds = 0; // since 1970-01-01 UTC
    friend bool operator==(const EntryIdentity&, const EntryIdentity&) = default;
};

// Whether `now` may be the entry `shown` named: every member known on both sides is the same.
bool SameEntry(const EntryIdentity& shown, const EntryIdentity& now);

// A time stamp exactly as the file system keeps it, for putting it back as it was.
struct ExactTime {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0; // 0 to 999,999,999
    friend bool operator==(const ExactTime&, const ExactTime&) = default;
};

// A time to the millisecond, and the nanoseconds past it (0 to 999,999).
ExactTime ExactTimeOf(std::int64_t utcMilliseconds, std::int32_t subMilliseconds = 0);

// The nanoseconds of a time past its millisecond.
std::int32_t SubMillisecondsOf(const ExactTime& time);

// For each stamp, the nanoseconds past its millisecond (0 to 999,999).
struct SubMilliseconds {
    std::int32_t created = 0;
    std::int32_t modified = 0;
    std::int32_t accessed = 0;
    friend bool operator==(const SubMilliseconds&, const SubMilliseconds&) = default;
};

enum class EntryKind { File, Folder, Link, Other };

// Where an entry's attributes and creation time are kept on Linux: the record that Samba and
// Wine share; on an NTFS volume, NTFS's own attribute bits and creation time; on FAT and exFAT,
// the directory entry's bits (the kernel's attribute calls); on an SMB share, the server's bits
// and creation time.
enum class KeptIn { Record, Ntfs, Fat, Smb };

// The volumes whose own rules decide what an entry shows and what can be changed on Linux (a
// volume of none of these kinds is Other).
enum class VolumeKind { Other, Ntfs3, Vfat, Exfat, Smb, Disc };

struct EntryState {
    EntryIdentity identity;
    EntryKind kind = EntryKind::File;
    UtcMilliseconds modified = 0;
    UtcMilliseconds accessed = 0;
    // The same two to the file system's own precision.
    ExactTime modifiedExact;
    ExactTime accessedExact;
    // Windows, where the creation time is a time stamp of the file's own: the same exactly.
    ExactTime createdExact;
    // When the entry's metadata last changed (Linux: the status change time): a change is refused
    // when this moved since the entry was read. Zero where the system does not tell.
    ExactTime metadataChanged;
    // When the stored attributes could not be read (no permission, an unknown form, ...), or
    // could not be rewritten without losing some of what is stored with them, these two stay
    // empty and `storedProblem` says why: such values are never written back.
    std::optional<UtcMilliseconds> created;
    std::optional<std::uint32_t> attributes;
    std::error_code storedProblem;
    std::int64_t size = 0; // 0 for a folder

    // What a change must keep or put back (Linux: the permission bits, and the stored record
    // exactly as read, empty when there is none; on NTFS, FAT and SMB the volume's raw attribute
    // bits, and there the permissions leave out the write bits, which follow read-only).
    KeptIn keptIn = KeptIn::Record;
    VolumeKind volume = VolumeKind::Other;
    // Why nothing of the entry can be changed where it is (a disc, a read-only mount).
    std::error_code unchangeable;
    // Linux: the volume is known to keep the times in its usual range and the permissions it is
    // given, so a change need not be read back.
    bool keepsWhatItIsGiven = false;
    std::uint32_t mode = 0;
    std::optional<std::string> storedRecord;
    std::optional<std::uint32_t> storedBits;
};

// An empty member is left as it is.
struct EntryChange {
    std::optional<UtcMilliseconds> created;
    std::optional<UtcMilliseconds> modified;
    std::optional<UtcMilliseconds> accessed;
    // The settable attribute set to make exact (attr::Normal for none of them).
    std::optional<std::uint32_t> attributes;
    // What a time worked out from another (shifted, copied) keeps of the file system's finer
    // precision; a typed time has none. Written where the volume keeps the stamp that finely.
    SubMilliseconds finer;
};

bool ReadEntryState(const NativePath& path, EntryState& state, std::error_code& error);

// An entry read for a change and held, so that the change lands on the entry read (on Linux the
// descriptor the read was made through stays open until the change is made or the object goes).
class HeldEntry {
public:
    HeldEntry();
    ~HeldEntry();
    HeldEntry(HeldEntry&&) noexcept;
    HeldEntry& operator=(HeldEntry&&) noexcept;

    struct Held;
    std::unique_ptr<Held> held;
};

// How many entries may be held at once (on Linux, half the descriptors the process may open).
std::size_t EntriesHeldAtOnce();

// Reads the entry as ReadEntryState does and holds it. `shownKind` is what the user was shown it
// to be: a file or a folder may be opened for reading, anything else only as itself.
bool ReadHeldEntry(const NativePath& path, EntryKind shownKind, HeldEntry& held, EntryState& state,
                   std::error_code& error);

// The attribute bits that the entry's name alone gives it, which no change can clear: on Linux a
// name that starts with a dot reads as hidden where the record is kept, as Samba and Wine show it
// (on NTFS, FAT, exFAT, SMB and discs only the volume's own bits count); none on Windows. `state`
// is the entry as read.
std::uint32_t AttributesOfName(const NativePath& path, const EntryState& state);

// Whether `now` is the entry `shown` describes with the same metadata: the same entry, its times,
// permissions and stored attributes as they were (the stored record byte for byte).
bool UnchangedSince(const EntryState& shown, const EntryState& now);

// Why `now` is not the entry `shown` describes with the same metadata: the system's reason when
// its stored attributes cannot be read now (a failed read is not someone else's change),
// otherwise EntryError::ChangedSince. Empty when UnchangedSince.
std::error_code WhyChangedSince(const EntryState& shown, const EntryState& now);

// Whether `now` is what a volume may have kept of the time `asked`: the same; clamped to the
// range of whole 32-bit seconds (ext4 with small inodes); where the volume keeps what it is
// given, cut to whole seconds; elsewhere, within its coarsest step (FAT's two seconds).
bool TimeKeptAs(const ExactTime& asked, const ExactTime& now, bool keepsWhatItIsGiven);

// Whether `now` is the entry `left` describes as a change left it, each time as the volume
// keeps it and every other part the same.
bool AsLeft(const EntryState& left, const EntryState& now);

// Whether some part that a change writes (a time, the permissions, the stored attributes) differs
// between the two.
bool WrittenDifferently(const EntryState& before, const EntryState& after);

// What the entry `before` becomes when `change` is made to it and the volume keeps all of it:
// its times (to the millisecond asked), permissions, stored record or NTFS bits, creation time.
// Where the change cannot be made (a link's attributes, an unreadable record) the entry keeps
// what it had.
EntryState ExpectedAfter(const EntryState& before, const EntryChange& change);

// Whether each part of `now` that a change writes (each time, the permissions, the stored
// attributes) is what the volume keeps of either what `before` had or what `after` has: the
// entry is as a change of `before` into `after` left it, whole or in part, and nobody else
// changed it since. A stamp that read as another of the entry's times before (a volume that
// keeps no such time of its own) may read as one of them now.
bool EachPartAsEither(const EntryState& now, const EntryState& before, const EntryState& after);

// The same with every part as one side only: wholly as before, or wholly as after.
enum class Side { Either, Before, After };
bool EachPartAs(const EntryState& now, const EntryState& before, const EntryState& after,
                Side side);

// Why a change may not be made to `now` when the user was shown `shown` (a folder or not): it is a
// folder now, or a file, or another entry altogether. Empty when it is the same entry.
std::error_code EntryChangedSince(bool shownAsFolder, const EntryIdentity& shown,
                                  const EntryState& now);

enum class StampKind { Created, Modified, Accessed };

// A time the system took but stored otherwise (outside the file system's range, rounded).
struct StampNotKept {
    StampKind stamp;
    UtcMilliseconds asked = 0;
    UtcMilliseconds stored = 0;
};

// What a change could not do because putting back a failed step failed too.
struct PutBackFailure {
    std::string what; // "its stored record", "its permissions", ...
    std::error_code reason;
    // The attributes the entry is left with, when they could be read: as this program and Wine
    // read them, and as its stored record alone says them, which a Samba share reads (none
    // without a record, or on NTFS, where every reader reads the same bits).
    std::optional<std::uint32_t> attributesLeft;
    std::optional<std::uint32_t> recordLeft;
};

struct ChangeOutcome {
    std::error_code refused;    // nothing was written: the entry is not the one read, or changed
    std::error_code times;      // the modified or accessed time was not written
    std::error_code created;    // the creation time was not written
    std::error_code attributes; // the attributes are as they were, for this reason
    std::optional<PutBackFailure> putBack;
    std::vector<StampNotKept> notKept;
    bool succeeded() const {
        return !refused && !times && !created && !attributes && notKept.empty();
    }
};

// Makes the change on the entry that `seen` (read by ReadEntryState just before) describes, and
// on nothing else: when the path names another entry now, or the entry's metadata changed since
// `seen` was read, nothing is written. The attributes, and the creation time kept with them,
// change all together or not at all; the other times are written on their own. Times are read
// back where the volume may not keep them: one not kept, beyond the file system's own
// granularity, is in `notKept`.
ChangeOutcome ChangeEntry(const NativePath& path, const EntryState& seen,
                          const EntryChange& change);
// The same on an entry that ReadHeldEntry read as `seen`; the entry is let go.
ChangeOutcome ChangeEntry(HeldEntry& held, const NativePath& path, const EntryState& seen,
                          const EntryChange& change);

// Puts the entry back as `before` describes it: its modified and accessed times exactly, its
// permissions and stored attributes as they were (the stored record byte for byte). `now` is
// the entry as read just before; nothing is written when the path names another entry or the
// entry changed since `now` was read. All or nothing: the reason when it could not be put back,
// the entry then being as `now` describes it, except where returning it failed too; that is
// told in `halfLeft` when given (Linux only: Windows writes it all in one call).
std::error_code RestoreEntry(const NativePath& path, const EntryState& now,
                             const EntryState& before,
                             std::optional<PutBackFailure>* halfLeft = nullptr);
