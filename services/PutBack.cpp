#include "PutBack.h"

#include "EntryError.h"
#include "Rename.h"

#include <algorithm>
#include <iterator>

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

namespace {

// How many entries a round of a put-back decodes and holds at once.
constexpr std::size_t RoundSize = 65536;

// The next round of entries from block `next` on.
std::vector<JournalEntry> NextRound(const CompactEntries& changed, std::size_t& next) {
    std::vector<JournalEntry> round;
    while (next < changed.blockCount() && round.size() < RoundSize) {
        std::vector<JournalEntry> block = changed.Block(next++);
        if (round.empty())
            round = std::move(block);
        else
            std::move(block.begin(), block.end(), std::back_inserter(round));
    }
    return round;
}

NativePath WhereNow(const JournalEntry& done) {
    return done.renamedTo.empty() ? done.path : done.renamedTo;
}

// One put-back of a change's entries, a round at a time: each round is planned, journaled, put
// back and told.
class PutBackRun {
public:
    PutBackRun(PutBackRule rule, ChangeJournal* journal, PutBackOutcome& outcome,
               const RunEach& runEach)
        : rule(rule), journal(journal), outcome(outcome), runEach(runEach) {}

    // Why nothing may be put back: the first round could not be journaled.
    std::error_code Round(std::vector<JournalEntry> round) {
        if (notJournaled) {
            for (const JournalEntry& done : round)
                outcome.failed.push_back({WhereNow(done), notJournaled, {}});
            return {};
        }
        together = std::all_of(round.begin(), round.end(), [](const JournalEntry& done) {
            return done.before.keepsWhatItIsGiven;
        });
        Plan(round);
        if (journal && !round.empty()) {
            notJournaled = journaled ? journal->Append(round) : journal->Write(round);
            if (notJournaled && !journaled)
                return notJournaled;
            journaled = true;
            if (notJournaled) {
                for (const JournalEntry& planned : round)
                    outcome.failed.push_back({planned.path, notJournaled, {}});
                return {};
            }
        }
        PutBack(round);
        outcome.done.Append(round);
        return {};
    }

private:
    void Each(std::size_t count, const std::function<void(std::size_t)>& step) const {
        if (runEach)
            runEach(count, together, step);
        else
            for (std::size_t index = 0; index < count; ++index)
                step(index);
    }

    // Each put-back is planned in the place of its entry, and the round closed up over those
    // left alone: no second copy of the round. Flags are a byte each: the steps set them side
    // by side.
    void Plan(std::vector<JournalEntry>& round) {
        std::vector<std::error_code> why(round.size());
        std::vector<char> allowed(round.size(), 0);
        Each(round.size(), [&](std::size_t at) {
            if (std::optional<JournalEntry> putBack = PlanPutBack(round[at], rule, why[at])) {
                round[at] = std::move(*putBack);
                allowed[at] = 1;
            }
        });
        std::size_t kept = 0;
        for (std::size_t at = 0; at < round.size(); ++at) {
            if (!allowed[at])
                outcome.leftAlone.push_back({WhereNow(round[at]), why[at], {}});
            else if (kept++ != at)
                round[kept - 1] = std::move(round[at]);
        }
        round.resize(kept);
    }

    // The metadata of every entry, then in turn the names; the round keeps those put back
    // whose state now is known.
    void PutBack(std::vector<JournalEntry>& round) {
        // An entry found as it was (its change was refused, or never reached it) needs nothing
        // written, and may well refuse it again.
        std::vector<char> asItWas(round.size(), 0);
        std::vector<std::error_code> errors(round.size());
        std::vector<std::optional<PutBackFailure>> halfLeft(round.size());
        Each(round.size(), [&](std::size_t at) {
            const JournalEntry& entry = round[at];
            asItWas[at] = UnchangedSince(entry.after, entry.before);
            if (!asItWas[at])
                errors[at] = RestoreEntry(entry.path, entry.before, entry.after, &halfLeft[at]);
        });
        std::size_t left = 0;
        for (std::size_t at = 0; at < round.size(); ++at) {
            JournalEntry& entry = round[at];
            if (asItWas[at] && entry.renamedTo.empty()) {
                outcome.untouched.push_back(entry.path);
                continue;
            }
            if (!Finish(entry, asItWas[at], errors[at], halfLeft[at]))
                continue;
            if (left != at)
                round[left] = std::move(entry);
            ++left;
        }
        round.resize(left);
    }

    // Gives the entry its old name back, tells what failed and reads what the entry is left as;
    // false when that cannot be read.
    bool Finish(JournalEntry& entry, bool asItWas, std::error_code& error,
                std::optional<PutBackFailure>& halfLeft) {
        NativePath where = entry.path;
        if (!error && !entry.renamedTo.empty() &&
            RenameWithoutReplacing(entry.path, entry.before.identity, entry.renamedTo, error))
            where = entry.renamedTo;
        else if (error && !asItWas && !halfLeft && !entry.renamedTo.empty())
            ReturnAsFound(entry, halfLeft);
        if (where != entry.renamedTo)
            entry.renamedTo.clear();
        else
            outcome.namesGivenBack.push_back({entry.path, entry.renamedTo});
        if (error)
            outcome.failed.push_back({entry.path, error, std::move(halfLeft)});
        std::optional<EntryState> state = StateLeft(entry, where, !error);
        if (!state)
            return false;
        entry.after = std::move(*state);
        return true;
    }

    const PutBackRule rule;
    ChangeJournal* const journal;
    PutBackOutcome& outcome;
    const RunEach& runEach;
    // Every entry of the round is on a volume of the kernel's own.
    bool together = false;
    bool journaled = false;
    std::error_code notJournaled;
};

} // namespace

std::error_code PutBackAll(const CompactEntries& changed, PutBackRule rule, ChangeJournal* journal,
                           PutBackOutcome& outcome, const RunEach& runEach) {
    outcome = PutBackOutcome();
    PutBackRun run(rule, journal, outcome, runEach);
    std::size_t next = 0;
    for (std::vector<JournalEntry> round = NextRound(changed, next); !round.empty();
         round = NextRound(changed, next))
        if (const std::error_code refused = run.Round(std::move(round)))
            return refused;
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
