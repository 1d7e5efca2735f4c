#include "PutBack.h"

#include "EntryError.h"
#include "Rename.h"

#include <algorithm>

namespace {

// A change lends a read-only file its owner's write permission for the moment it writes the
// stored record: cut short then, the file has a permission that is neither what it had nor
// what the change gives it, and is put back all the same.
EntryState WithoutLentPermission(EntryState now, const EntryState& before) {
    constexpr std::uint32_t OwnerWrite = 0200;
    if (before.kind == EntryKind::File && before.keptIn == KeptIn::Record &&
        !(before.mode & OwnerWrite) && now.mode == (before.mode | OwnerWrite))
        now.mode = before.mode;
    return now;
}

bool Allowed(PutBackRule rule, const JournalEntry& done, const EntryState& now) {
    if (rule == PutBackRule::LeftByChange)
        return EachPartAsEither(WithoutLentPermission(now, done.before), done.before, done.after);
    return SameEntry(done.before.identity, now.identity) && UnchangedSince(done.after, now);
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
            why = EntryError::ChangedSince;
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
                           ChangeJournal* journal, PutBackOutcome& outcome,
                           const RunEach& runEach) {
    outcome = PutBackOutcome();
    const bool together = std::all_of(changed.begin(), changed.end(), [](const JournalEntry& done) {
        return done.before.keepsWhatItIsGiven;
    });
    const auto each = [&](std::size_t count, const std::function<void(std::size_t)>& step) {
        if (runEach)
            runEach(count, together, step);
        else
            for (std::size_t index = 0; index < count; ++index)
                step(index);
    };
    // One array of put-backs, planned in the entries' places, then closed up over those left
    // alone, and in the end what the entries are left as: no second copy of every entry.
    std::vector<JournalEntry> planned(changed.size());
    std::vector<std::error_code> why(changed.size());
    std::vector<bool> allowed(changed.size(), false);
    each(changed.size(), [&](std::size_t at) {
        if (std::optional<JournalEntry> putBack = PlanPutBack(changed[at], rule, why[at])) {
            planned[at] = std::move(*putBack);
            allowed[at] = true;
        }
    });
    std::size_t kept = 0;
    for (std::size_t at = 0; at < changed.size(); ++at) {
        if (!allowed[at]) {
            const JournalEntry& done = changed[at];
            outcome.leftAlone.push_back(
                {done.renamedTo.empty() ? done.path : done.renamedTo, why[at]});
        } else if (kept++ != at) {
            planned[kept - 1] = std::move(planned[at]);
        }
    }
    planned.resize(kept);
    why.clear();
    why.shrink_to_fit();
    if (journal) {
        if (const std::error_code error = journal->Write(planned))
            return error;
    }
    std::vector<std::error_code> errors(planned.size());
    each(planned.size(), [&](std::size_t at) {
        // An entry found as it was (its change was refused) needs nothing written, and may well
        // refuse it again.
        const JournalEntry& entry = planned[at];
        if (!UnchangedSince(entry.after, entry.before))
            errors[at] = RestoreEntry(entry.path, entry.before, entry.after);
    });
    std::size_t left = 0;
    for (std::size_t at = 0; at < planned.size(); ++at) {
        JournalEntry& entry = planned[at];
        std::error_code& error = errors[at];
        NativePath where = entry.path;
        if (!error && !entry.renamedTo.empty() &&
            RenameWithoutReplacing(entry.path, entry.before.identity, entry.renamedTo, error))
            where = entry.renamedTo;
        if (where != entry.renamedTo)
            entry.renamedTo.clear();
        if (error)
            outcome.failed.push_back({entry.path, error});
        if (std::optional<EntryState> state = StateLeft(entry, where, !error)) {
            entry.after = std::move(*state);
            if (left != at)
                planned[left] = std::move(entry);
            ++left;
        }
    }
    planned.resize(left);
    outcome.done = std::move(planned);
    if (journal)
        journal->Remove();
    return {};
}
