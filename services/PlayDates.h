#pragma once

#include "DateTimeValue.h"
#include "Entry.h"
#include "NativePath.h"

#include <system_error>
#include <utility>
#include <vector>

// Times are local date-time values, always in the order created, modified, accessed. Each stamp is
// converted with the local offset in force at its own date. Reading uses the file's metadata only
// and never opens its data, so a locked file, a FIFO or a device never blocks.

// All three outputs are 0 after a failure (no such file, a folder's path, a stored creation time
// that could not be read, ...). A stamp after the year 9999 raises DateTimeConversionError.
bool ReadFileDates(const NativePath& path, TDateTime& created, TDateTime& modified,
                   TDateTime& accessed);

// Writes only the times that differ, to the millisecond, from those the file has, so an unchanged
// value keeps its exact stamp. Needs no write access to the file's data. A time the file system
// stored otherwise (clamped to its range, say) is a failure.
bool WriteFileDates(const NativePath& path, TDateTime created, TDateTime modified,
                    TDateTime accessed);
// The same, giving the system's reason for a failure (e.g. "Permission denied").
bool WriteFileDates(const NativePath& path, TDateTime created, TDateTime modified,
                    TDateTime accessed, std::error_code& error);

// A wanted local time that does not exist here because the clocks go forward over it. The entry is
// given the instant as far after the change as the clock skipped, whose local time is `storedAs`.
struct SkippedLocalTime {
    StampKind stamp;
    TDateTime asked;
    TDateTime storedAs;
};

// Local times to give to entries, in the order created, modified, accessed: each is converted to
// its instant once, for any number of entries.
class WantedTimes {
public:
    WantedTimes(TDateTime created, TDateTime modified, TDateTime accessed);

    TDateTime created() const { return created_.value; }
    TDateTime modified() const { return modified_.value; }
    TDateTime accessed() const { return accessed_.value; }

    // The change that gives the entry these times; a time that already shows the same
    // millisecond is left out. On an error (a value that names no instant, a creation time that
    // could not be read) the change holds no time at all.
    std::error_code ChangeFor(const EntryState& state, EntryChange& change) const;

    // The wanted times that the clocks skip, in the order created, modified, accessed.
    std::vector<SkippedLocalTime> SkippedTimes() const;

private:
    struct Stamp {
        explicit Stamp(TDateTime wanted);
        // Leaves `out` empty when the stamp the entry has shows this value to the millisecond;
        // false for a value that names no instant.
        bool Take(UtcMilliseconds current, std::optional<UtcMilliseconds>& out) const;

        TDateTime value;
        std::optional<std::int64_t> local; // empty for a value past the year 9999
        std::optional<UtcMilliseconds> instant;
        bool instantShowsValue = false;    // not so for a time the clocks skipped
        std::optional<TDateTime> storedAs; // the local time of the instant, when it is another
        // The last stamp compared in local time, and whether it showed this value: entries
        // changed together mostly have the same stamps. (A WantedTimes is for one thread.)
        mutable std::optional<std::pair<UtcMilliseconds, bool>> lastCompared;
    };
    Stamp created_, modified_, accessed_;
};

// One time of a folder (or any other entry, hidden, system and volume roots included) in local
// time to the millisecond; 0 when the path is not found. The last access is the one it had before
// the program's own listing, where that could not help moving it.
TDateTime FolderCreatedTime(const NativePath& path);
TDateTime FolderAccessedTime(const NativePath& path);
TDateTime FolderModifiedTime(const NativePath& path);
