#include "PutBack.h"

#include "EntryError.h"
#include "Rename.h"

#include <algorithm>

namespace {

constexpr std::uint32_t OwnerWrite = 0200;
constexpr std::uint32_t AnyWrite = 0222;

// A change lends a read-only file its owner's write permission for the moment it writes the
// stored record: cut short then (or while being put back), the file has a permission that is
// neither what it had nor what the change gives it, and is put back all the same.
EntryState WithoutLentPermission(EntryState now, const EntryState& before,
                                 const EntryState& after) {
    for (const EntryState* side : {&before, &after})
        if (side->kind == EntryKind::File && side->keptIn == KeptIn::Record &&
            !(side->mode & OwnerWrite) && now.mode == (side->mode | OwnerWrite))
            now.mode = side->mode;
    return now;
}

bool Allowed(PutBackRule rule, const JournalEntry& done, const EntryState& now) {
    if (rule == PutBackRule::LeftByChange)
        return EachPartAsEither(WithoutLentPermission(now, done.before, done.after), done.before,
                                done.after);
    return AsLeft(done.after, now);
}

// Why an entry found is not put back: a stored record that cannot be read says so.
std::error_code WhyLeftAlone(PutBackRule rule, const JournalEntry& done, const EntryState& now) {
    const std::error_code why =
        WhyChangedSince(rule == PutBackRule::LeftByChange ? done.before : done.after, now);
    return why ? why : make_error_code(EntryError::ChangedSince);
}

// The name could not be given back: the rest goes back to what the entry was found as too, so
// that it is all put back or not at all.
void ReturnAsFound(const JournalEntry& entry, std::optional<PutBackFailure>& halfLeft) {
    EntryState now;
    std::error_code error;
    if (!ReadEntryState(entry.path, now, error) ||
        !SameEntry(entry.before.identity, now.identity)) {
        halfLeft = PutBackFailure{"its times and attributes",
                                  error ? error : make_error_code(EntryError::NowOther),
                                  {},
                                  {}};
        return;
    }
    if (const std::error_code failed = RestoreEntry(entry.path, now, entry.before, &halfLeft);
        failed && !halfLeft)
        halfLeft = PutBackFailure{"its times and attributes", failed, now.attributes, {}};
}

} // namespace

std::optional<JournalEntry> PlanPutBack(const JournalEntry& done, PutBackRule rule,
                                        std::error_code& why) {
    why.clear();
    // The rename is a change's last step: an entry found under its new name was renamed.
    for (const NativePath* at : {&done.renamedTo, &done.path}) {
        if (at->empty())
            continue;
        JournalEntry planned{*at, {}, {}, done.before};
        std::error_code error;
        if (!ReadEntryState(*at, planned.before, error)) {
            // Not found under one name says less than another entry under the other.
            if (!why)
                why = error;
            continue;
        }
        if (!SameEntry(done.before.identity, planned.before.identity)) {
            why = EntryError::NowOther;
            continue;
        }
        if (!Allowed(rule, done, planned.before)) {
            why = WhyLeftAlone(rule, done, planned.before);
            return std::nullopt;
        }
        if (at == &done.renamedTo)
            planned.renamedTo = done.path;
        why.clear();
        return planned;
    }
    return std::nullopt;
}

std::optional<EntryState> StateLeft(const JournalEntry& planned, const NativePath& at, bool whole) {
    if (whole && planned.before.keepsWhatItIsGiven) {
        EntryState left = planned.after;
        // When it changed last is not known, and not compared.
        left.metadataChanged = {};
        return left;
    }
    EntryState now;
    std::error_code error;
    if (!ReadEntryState(at, now, error) || !SameEntry(planned.before.identity, now.identity))
        return std::nullopt;
    return now;
}

std::error_code PutBackAll(const std::vector<JournalEntry>& changed, PutBackRule rule,
                           ChangeJournal* journal, PutBackOutcome& outcome) {
    outcome = PutBackOutcome();
    std::vector<JournalEntry> planned;
    planned.reserve(changed.size());
    for (const JournalEntry& done : changed) {
        std::error_code why;
        if (std::optional<JournalEntry> putBack = PlanPutBack(done, rule, why))
            planned.push_back(std::move(*putBack));
        else
            outcome.leftAlone.push_back(
                {done.renamedTo.empty() ? done.path : done.renamedTo, why, {}});
    }
    if (journal) {
        if (const std::error_code error = journal->Write(planned))
            return error;
    }
    outcome.done.reserve(planned.size());
    for (JournalEntry& entry : planned) {
        // An entry found as it was (its change was refused, or never reached it) needs nothing
        // written, and may well refuse it again.
        const bool asItWas = UnchangedSince(entry.after, entry.before);
        if (asItWas && entry.renamedTo.empty()) {
            outcome.untouched.push_back(entry.path);
            continue;
        }
        std::optional<PutBackFailure> halfLeft;
        std::error_code error =
            asItWas ? std::error_code()
                    : RestoreEntry(entry.path, entry.before, entry.after, &halfLeft);
        NativePath at = entry.path;
        if (!error && !entry.renamedTo.empty() &&
            RenameWithoutReplacing(entry.path, entry.before.identity, entry.renamedTo, error))
            at = entry.renamedTo;
        else if (error && !asItWas && !halfLeft && !entry.renamedTo.empty())
            ReturnAsFound(entry, halfLeft);
        if (at != entry.renamedTo)
            entry.renamedTo.clear();
        if (error)
            outcome.failed.push_back({entry.path, error, std::move(halfLeft)});
        if (std::optional<EntryState> left = StateLeft(entry, at, !error)) {
            entry.after = std::move(*left);
            outcome.done.push_back(std::move(entry));
        }
    }
    if (journal)
        journal->Remove();
    return {};
}

bool NothingLeftToDo(const PutBackOutcome& outcome) {
    return outcome.failed.empty() &&
           std::all_of(outcome.leftAlone.begin(), outcome.leftAlone.end(), [](const auto& entry) {
               const std::error_code& why = entry.why;
               return why == EntryError::ChangedSince || why == EntryError::NowOther ||
                      why == EntryError::NowFolder || why == EntryError::NowFile ||
                      why == std::errc::no_such_file_or_directory;
           });
}

std::vector<JournalEntry> TheOtherWay(const std::vector<JournalEntry>& changed) {
    std::vector<JournalEntry> otherWay;
    otherWay.reserve(changed.size());
    for (const JournalEntry& done : changed) {
        const bool renamed = !done.renamedTo.empty();
        otherWay.push_back({renamed ? done.renamedTo : done.path,
                            renamed ? done.path : NativePath(), done.after, done.before});
    }
    return otherWay;
}

CutShortState StateOfCutShort(const std::vector<JournalEntry>& changed) {
    CutShortState state;
    for (const JournalEntry& done : changed) {
        std::error_code why;
        const std::optional<JournalEntry> found = PlanPutBack(done, PutBackRule::LeftByChange, why);
        if (!found) {
            ++state.other;
            continue;
        }
        const EntryState& now = found->before;
        const bool underNewName = !done.renamedTo.empty() && found->renamedTo == done.path;
        const bool asBefore =
            !underNewName && EachPartAs(now, done.before, done.after, Side::Before);
        const bool asAfter = (done.renamedTo.empty() || underNewName) &&
                             EachPartAs(now, done.before, done.after, Side::After);
        if (asBefore)
            ++state.untouched;
        else if (asAfter)
            ++state.whole;
        else
            ++state.half;
        if (!asBefore && !asAfter && now.kind == EntryKind::File &&
            (now.mode & AnyWrite & ~(done.before.mode | done.after.mode)))
            ++state.writable;
    }
    return state;
}
