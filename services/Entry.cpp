#include "Entry.h"

#include "EntryError.h"

#include <tuple>

namespace {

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

} // namespace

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

bool EachPartAsEither(const EntryState& now, const EntryState& before, const EntryState& after) {
    if (!SameEntry(before.identity, now.identity) || before.kind != now.kind)
        return false;
    const auto eitherOf = [](const auto& part, const auto& beforePart, const auto& afterPart) {
        return part == beforePart || part == afterPart;
    };
    return eitherOf(now.modifiedExact, before.modifiedExact, after.modifiedExact) &&
           eitherOf(now.accessedExact, before.accessedExact, after.accessedExact) &&
           eitherOf(now.created, before.created, after.created) &&
           eitherOf(now.mode, before.mode, after.mode) &&
           eitherOf(now.storedRecord, before.storedRecord, after.storedRecord) &&
           eitherOf(now.storedBits, before.storedBits, after.storedBits);
}
