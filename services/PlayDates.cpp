#include "PlayDates.h"

#include "EntryError.h"

namespace {

// Leaves `out` empty when `wanted` shows the same millisecond as the stamp the entry has, so an
// unchanged value keeps the stamp exactly (its sub-millisecond part and, in the hour that occurs
// twice, which of the two it is). False for a value that names no instant.
bool TakeIfChanged(TDateTime wanted, UtcMilliseconds current, std::optional<UtcMilliseconds>& out) {
    const auto currentLocal = LocalMillisecondsAt(current);
    try {
        if (currentLocal && *currentLocal == LocalMillisecondsOf(wanted))
            return true;
    } catch (const DateTimeConversionError&) {
        return false;
    }
    out = InstantOfLocal(wanted);
    return out.has_value();
}

TDateTime FolderTime(const NativePath& path, TDateTime (*pick)(const EntryState&)) {
    EntryState state;
    std::error_code error;
    if (!ReadEntryState(path, state, error))
        return 0;
    return pick(state);
}

} // namespace

std::error_code TimesChange(const EntryState& state, TDateTime created, TDateTime modified,
                            TDateTime accessed, EntryChange& change) {
    change.created.reset();
    change.modified.reset();
    change.accessed.reset();
    // The creation time shown could not be read: what it is now is unknown.
    if (!state.created)
        return state.storedProblem;
    if (!TakeIfChanged(created, *state.created, change.created) ||
        !TakeIfChanged(modified, state.modified, change.modified) ||
        !TakeIfChanged(accessed, state.accessed, change.accessed)) {
        change.created = change.modified = change.accessed = std::nullopt;
        return std::make_error_code(std::errc::invalid_argument);
    }
    return {};
}

bool ReadFileDates(const NativePath& path, TDateTime& created, TDateTime& modified,
                   TDateTime& accessed) {
    created = modified = accessed = 0;
    EntryState state;
    std::error_code error;
    if (!ReadEntryState(path, state, error) || state.kind == EntryKind::Folder || !state.created)
        return false;
    created = LocalDateTimeAt(*state.created);
    modified = LocalDateTimeAt(state.modified);
    accessed = LocalDateTimeAt(state.accessed);
    return true;
}

bool WriteFileDates(const NativePath& path, TDateTime created, TDateTime modified,
                    TDateTime accessed, std::error_code& error) {
    error.clear();
    EntryState state;
    if (!ReadEntryState(path, state, error))
        return false;
    if (state.kind == EntryKind::Folder) {
        error = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    EntryChange change;
    error = TimesChange(state, created, modified, accessed, change);
    if (error)
        return false;
    const ChangeOutcome outcome = ChangeEntry(path, state, change);
    error = outcome.times;
    if (!error && !outcome.notKept.empty())
        error = EntryError::TimeNotKept;
    return !error;
}

bool WriteFileDates(const NativePath& path, TDateTime created, TDateTime modified,
                    TDateTime accessed) {
    std::error_code ignored;
    return WriteFileDates(path, created, modified, accessed, ignored);
}

TDateTime FolderCreatedTime(const NativePath& path) {
    return FolderTime(path, [](const EntryState& state) {
        return state.created ? LocalDateTimeAt(*state.created) : TDateTime(0);
    });
}

TDateTime FolderAccessedTime(const NativePath& path) {
    return FolderTime(path,
                      [](const EntryState& state) { return LocalDateTimeAt(state.accessed); });
}

TDateTime FolderModifiedTime(const NativePath& path) {
    return FolderTime(path,
                      [](const EntryState& state) { return LocalDateTimeAt(state.modified); });
}
