#include "Entry.h"

#include "EntryError.h"
#include "EntrySystem.h"

#include <tuple>

namespace {

// Zero on either side counts as a match, so two identities with no member known on both sides pass
// as the same.
template <class Member> bool SameWhereKnown(Member shown, Member now) {
    return shown == 0 || now == 0 || shown == now;
}

} // namespace

bool SameEntry(const EntryIdentity& shown, const EntryIdentity& now) {
    return SameWhereKnown(shown.volume, now.volume) && SameWhereKnown(shown.index, now.index) &&
           SameWhereKnown(shown.birthNanoseconds, now.birthNanoseconds);
}

std::error_code EntryChangedSince(bool shownAsFolder, const EntryIdentity& shown,
                                  const EntryState& now) {
    const bool nowFolder = now.kind == EntryKind::Folder;
    // A link is what it points to in the list and the tree, and itself here.
    const bool kindKnown = now.kind != EntryKind::Link;
    // Kind is tested before identity, so a file replaced by a folder gives NowFolder rather than
    // the vaguer NowOther.
    if (kindKnown && nowFolder && !shownAsFolder)
        return EntryError::NowFolder;
    if (kindKnown && !nowFolder && shownAsFolder)
        return EntryError::NowFile;
    if (!SameEntry(shown, now.identity))
        return EntryError::NowOther;
    return {};
}

ExactTime ExactTimeOf(std::int64_t utcMilliseconds, std::int32_t subMilliseconds) {
    const std::int64_t seconds = utcMilliseconds / 1000 - (utcMilliseconds % 1000 < 0 ? 1 : 0);
    return {seconds, (utcMilliseconds - seconds * 1000) * 1'000'000 + subMilliseconds};
}

std::int32_t SubMillisecondsOf(const ExactTime& time) {
    return static_cast<std::int32_t>(time.nanoseconds % 1'000'000);
}

namespace {

// The parts of an entry that a change writes, to be compared as a whole.
auto WrittenParts(const EntryState& state) {
    return std::tie(state.modifiedExact, state.accessedExact, state.created, state.mode,
                    state.storedRecord, state.storedBits);
}

// The parts compared with what a change left, where a time may be kept otherwise than given.
auto PartsBesideTimes(const EntryState& state) {
    return std::tie(state.mode, state.storedRecord, state.storedBits);
}

constexpr std::int64_t NanosecondsPerSecond = 1'000'000'000;
// The coarsest step a volume keeps a time in (FAT's two seconds).
constexpr std::int64_t CoarsestStep = 2 * NanosecondsPerSecond;
// The range of a volume that keeps whole seconds in 32 bits (ext4 with small inodes).
constexpr std::int64_t FirstSecond32 = -2'147'483'648LL;
constexpr std::int64_t LastSecond32 = 2'147'483'647LL;

// How far `later` is after `earlier`, in nanoseconds, saturated at a day either way.
std::int64_t NanosecondsBetween(const ExactTime& earlier, const ExactTime& later) {
    constexpr std::int64_t Day = 86'400;
    const std::int64_t seconds = later.seconds - earlier.seconds;
    if (seconds > Day || seconds < -Day)
        return seconds > 0 ? Day * NanosecondsPerSecond : -Day * NanosecondsPerSecond;
    return seconds * NanosecondsPerSecond + (later.nanoseconds - earlier.nanoseconds);
}

bool MillisecondsKeptAs(const std::optional<UtcMilliseconds>& asked,
                        const std::optional<UtcMilliseconds>& now, bool keepsWhatItIsGiven) {
    if (!asked || !now)
        return asked == now;
    return TimeKeptAs(ExactTimeOf(*asked), ExactTimeOf(*now), keepsWhatItIsGiven);
}

} // namespace

bool TimeKeptAs(const ExactTime& asked, const ExactTime& now, bool keepsWhatItIsGiven) {
    if (now == asked)
        return true;
    // Clamped to the end of the range of whole 32-bit seconds.
    if (now.nanoseconds == 0 && ((asked.seconds > LastSecond32 && now.seconds == LastSecond32) ||
                                 (asked.seconds < FirstSecond32 && now.seconds == FirstSecond32)))
        return true;
    // Cut to whole seconds.
    if (keepsWhatItIsGiven)
        return now.nanoseconds == 0 && now.seconds == asked.seconds;
    // Rounded to the volume's steps, either way.
    const std::int64_t apart = NanosecondsBetween(asked, now);
    return apart < CoarsestStep && apart > -CoarsestStep;
}

bool UnchangedSince(const EntryState& shown, const EntryState& now) {
    const bool metadataKept = shown.metadataChanged == ExactTime{} ||
                              now.metadataChanged == ExactTime{} ||
                              shown.metadataChanged == now.metadataChanged;
    return SameEntry(shown.identity, now.identity) && shown.kind == now.kind && metadataKept &&
           shown.storedProblem == now.storedProblem && WrittenParts(shown) == WrittenParts(now);
}

bool WrittenDifferently(const EntryState& before, const EntryState& after) {
    return WrittenParts(before) != WrittenParts(after);
}

std::error_code WhyChangedSince(const EntryState& shown, const EntryState& now) {
    if (UnchangedSince(shown, now))
        return {};
    // A record that cannot be read now says why, not that someone changed it.
    const std::error_code unread = now.storedProblem;
    const bool systemReason =
        unread.category() == std::system_category() || unread.category() == std::generic_category();
    if (unread && unread != shown.storedProblem && systemReason)
        return unread;
    return EntryError::ChangedSince;
}

bool AsLeft(const EntryState& left, const EntryState& now) {
    const bool exact = left.keepsWhatItIsGiven;
    return SameEntry(left.identity, now.identity) && left.kind == now.kind &&
           left.storedProblem == now.storedProblem &&
           TimeKeptAs(left.modifiedExact, now.modifiedExact, exact) &&
           TimeKeptAs(left.accessedExact, now.accessedExact, exact) &&
           MillisecondsKeptAs(left.created, now.created, exact) &&
           PartsBesideTimes(left) == PartsBesideTimes(now);
}

namespace {

// Whether a stamp that the volume keeps no time of its own for shows another time as it: one of
// the entry's other times read as it before (the creation time of ext4's small inodes and of
// FUSE volumes is the earliest of them, under Wine the modified time), and it does so now.
bool ShownAsAnotherTime(const std::optional<UtcMilliseconds>& stamp, const EntryState& state) {
    const UtcMilliseconds changed =
        state.metadataChanged.seconds * 1000 + state.metadataChanged.nanoseconds / 1'000'000;
    return stamp && (*stamp == state.modified || *stamp == state.accessed || *stamp == changed);
}

} // namespace

bool EachPartAs(const EntryState& now, const EntryState& before, const EntryState& after,
                Side side) {
    if (!SameEntry(before.identity, now.identity) || before.kind != now.kind)
        return false;
    const bool exact = before.keepsWhatItIsGiven;
    const bool beforeSide = side != Side::After, afterSide = side != Side::Before;
    const auto as = [&](const auto& part, const auto& beforePart, const auto& afterPart) {
        return (beforeSide && part == beforePart) || (afterSide && part == afterPart);
    };
    const auto timeAs = [&](const ExactTime& part, const ExactTime& beforePart,
                            const ExactTime& afterPart) {
        return (beforeSide && TimeKeptAs(beforePart, part, exact)) ||
               (afterSide && TimeKeptAs(afterPart, part, exact));
    };
    // FAT through FUSE keeps no accessed time of its own: it shows the modified time as it.
    // (The state read from the volume may be either side: a change finished goes the other way.)
    const bool accessedFollows = (before.accessedExact == before.modifiedExact ||
                                  after.accessedExact == after.modifiedExact) &&
                                 now.accessedExact == now.modifiedExact;
    const bool createdFollows =
        (ShownAsAnotherTime(before.created, before) || ShownAsAnotherTime(after.created, after)) &&
        ShownAsAnotherTime(now.created, now);
    return timeAs(now.modifiedExact, before.modifiedExact, after.modifiedExact) &&
           (accessedFollows ||
            timeAs(now.accessedExact, before.accessedExact, after.accessedExact)) &&
           (createdFollows ||
            (beforeSide && MillisecondsKeptAs(before.created, now.created, exact)) ||
            (afterSide && MillisecondsKeptAs(after.created, now.created, exact))) &&
           as(now.mode, before.mode, after.mode) &&
           as(now.storedRecord, before.storedRecord, after.storedRecord) &&
           as(now.storedBits, before.storedBits, after.storedBits);
}

namespace {

// The time asked for, kept to the system's step.
void Take(const std::optional<UtcMilliseconds>& asked, std::int32_t finer, UtcMilliseconds& shown,
          ExactTime& exact) {
    if (!asked)
        return;
    shown = *asked;
    exact = ExactTimeOf(*asked, finer / TimeStepNanoseconds * TimeStepNanoseconds);
}

} // namespace

EntryState ExpectedAfter(const EntryState& before, const EntryChange& change) {
    EntryState after = before;
    // Every change gives the entry a metadata change time of its own.
    after.metadataChanged = {};
    if (before.unchangeable)
        return after;
    Take(change.modified, change.finer.modified, after.modified, after.modifiedExact);
    Take(change.accessed, change.finer.accessed, after.accessed, after.accessedExact);
    ExpectStoredAfter(before, change, after);
    return after;
}

bool EachPartAsEither(const EntryState& now, const EntryState& before, const EntryState& after) {
    return EachPartAs(now, before, after, Side::Either);
}
