#include "PlayDates.h"

#include "EntryError.h"
#include "OwnLooks.h"

#include <cstdlib>

namespace {

// Local times of two instants are never the same when the instants lie this far apart: no two
// offsets from UTC differ by as much.
constexpr UtcMilliseconds OffsetsSpan = 48LL * 3600 * 1000;

// `pick` is a plain function pointer, so the lambdas given to it cannot capture. A failed read
// gives 0 without calling it.
TDateTime FolderTime(const NativePath& path, TDateTime (*pick)(const EntryState&)) {
    EntryState state;
    std::error_code error;
    if (!ReadEntryState(path, state, error))
        return 0;
    return pick(state);
}

} // namespace

WantedTimes::Stamp::Stamp(TDateTime wanted) : value(wanted), instant(InstantOfLocal(wanted)) {
    try {
        local = LocalMillisecondsOf(wanted);
        const auto instantLocal = instant ? LocalMillisecondsAt(*instant) : std::nullopt;
        instantShowsValue = instantLocal && *instantLocal == *local;
        if (instantLocal && !instantShowsValue)
            storedAs = DateTimeFromLocalMilliseconds(*instantLocal);
    } catch (const DateTimeConversionError&) {
        // A value past the year 9999, or an instant whose local time lies past it.
    }
}

bool WantedTimes::Stamp::Take(UtcMilliseconds current, std::optional<UtcMilliseconds>& out) const {
    if (!local)
        return false;
    // An unchanged value keeps the stamp exactly: its sub-millisecond part and, in the hour that
    // occurs twice, which of the two it is.
    if (instant && current == *instant && instantShowsValue)
        return true;
    // Catches a stamp that shows the wanted local time at another instant. If 02:30 occurs twice
    // and the entry has the other one, the two lie 3,600,000 ms apart, well within the span, and
    // the local times match, so the stamp stays. With no instant there is no distance to test, and
    // the local times are compared regardless.
    if (!instant || std::llabs(current - *instant) < OffsetsSpan) {
        if (!lastCompared || lastCompared->first != current) {
            const auto currentLocal = LocalMillisecondsAt(current);
            lastCompared.emplace(current, currentLocal && *currentLocal == *local);
        }
        if (lastCompared->second)
            return true;
    }
    // A value without an instant gets this far only when the entry does not show it already, and
    // is then refused.
    out = instant;
    return out.has_value();
}

WantedTimes::WantedTimes(TDateTime created, TDateTime modified, TDateTime accessed)
    : created_(created), modified_(modified), accessed_(accessed) {}

std::error_code WantedTimes::ChangeFor(const EntryState& state, EntryChange& change) const {
    change.created.reset();
    change.modified.reset();
    change.accessed.reset();
    // The creation time shown could not be read: what it is now is unknown.
    if (!state.created)
        return state.storedProblem;
    if (!created_.Take(*state.created, change.created) ||
        !modified_.Take(state.modified, change.modified) ||
        !accessed_.Take(state.accessed, change.accessed)) {
        // An earlier Take may have filled its stamp before a later one failed, so all three are
        // emptied to keep half a change from being made.
        change.created = change.modified = change.accessed = std::nullopt;
        return std::make_error_code(std::errc::invalid_argument);
    }
    return {};
}

std::vector<SkippedLocalTime> WantedTimes::SkippedTimes() const {
    std::vector<SkippedLocalTime> skipped;
    for (const auto& [kind, stamp] :
         {std::pair{StampKind::Created, &created_}, std::pair{StampKind::Modified, &modified_},
          std::pair{StampKind::Accessed, &accessed_}})
        if (stamp->storedAs)
            skipped.push_back({kind, stamp->value, *stamp->storedAs});
    return skipped;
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
    error = WantedTimes(created, modified, accessed).ChangeFor(state, change);
    if (error)
        return false;
    const ChangeOutcome outcome = ChangeEntry(path, state, change);
    // The first error in this order is the one reported; later ones do not replace it.
    for (const std::error_code& step : {outcome.refused, outcome.times, outcome.created})
        if (!error)
            error = step;
    // The calls succeeded but a time was stored otherwise. This is reported only when no step gave
    // an error of its own.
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
        // An unreadable creation time gives 0, just as a failed read does.
        return state.created ? LocalDateTimeAt(*state.created) : TDateTime(0);
    });
}

TDateTime FolderAccessedTime(const NativePath& path) {
    return FolderTime(path, [](const EntryState& state) {
        return LocalDateTimeAt(AccessedBeforeOwnLooks(state));
    });
}

TDateTime FolderModifiedTime(const NativePath& path) {
    return FolderTime(path,
                      [](const EntryState& state) { return LocalDateTimeAt(state.modified); });
}
