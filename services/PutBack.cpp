#include "PutBack.h"

#include "EntryError.h"
#include "Rename.h"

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
                           ChangeJournal* journal, PutBackOutcome& outcome) {
    outcome = PutBackOutcome();
    std::vector<JournalEntry> planned;
    planned.reserve(changed.size());
    for (const JournalEntry& done : changed) {
        std::error_code why;
        if (std::optional<JournalEntry> putBack = PlanPutBack(done, rule, why))
            planned.push_back(std::move(*putBack));
        else
            outcome.leftAlone.push_back({done.renamedTo.empty() ? done.path : done.renamedTo, why});
    }
    if (journal) {
        if (const std::error_code error = journal->Write(planned))
            return error;
    }
    outcome.done.reserve(planned.size());
    for (JournalEntry& entry : planned) {
        // An entry found as it was (its change was refused) needs nothing written, and may well
        // refuse it again.
        std::error_code error = UnchangedSince(entry.after, entry.before)
                                    ? std::error_code()
                                    : RestoreEntry(entry.path, entry.before, entry.after);
        NativePath at = entry.path;
        if (!error && !entry.renamedTo.empty() &&
            RenameWithoutReplacing(entry.path, entry.before.identity, entry.renamedTo, error))
            at = entry.renamedTo;
        if (at != entry.renamedTo)
            entry.renamedTo.clear();
        if (error)
            outcome.failed.push_back({entry.path, error});
        if (std::optional<EntryState> left = StateLeft(entry, at, !error)) {
            entry.after = std::move(*left);
            outcome.done.push_back(std::move(entry));
        }
    }
    if (journal)
        journal->Remove();
    return {};
}
