#include "changes/JournaledChanges.h"

#include "changes/ParallelSteps.h"
#include "services/PutBack.h"
#include "services/Rename.h"

#include <algorithm>

namespace {

// Entries are read and changed on several threads only on a volume of the kernel's own (one
// that keeps what it is given): a FUSE or network file system may take calls at once less well,
// and there each entry is read and changed in turn.
bool mayRunTogether(const EntryState& entry) {
    return entry.keepsWhatItIsGiven;
}

// Tells the listener of a change made, renames the entry after it when asked, and keeps what the
// entry is left as. True when that is what the journal says the change makes of it.
bool finishChange(const PlannedChange& change, const ChangeOutcome& outcome, JournalEntry& entry,
                  ChangeListener& listener, std::vector<JournalEntry>& done) {
    listener.changed(change, outcome);
    NativePath at = entry.path;
    if (!outcome.refused && !entry.renamedTo.empty()) {
        std::error_code error;
        if (RenameWithoutReplacing(entry.path, entry.before.identity, entry.renamedTo, error))
            at = entry.renamedTo;
        else
            listener.notRenamed(entry.path, error);
    }
    const bool renamedAsJournaled = entry.renamedTo.empty() || at == entry.renamedTo;
    if (at != entry.renamedTo)
        entry.renamedTo.clear();
    const bool whole = outcome.succeeded() && !change.timesError;
    if (outcome.refused)
        return false;
    std::optional<EntryState> left = StateLeft(entry, at, whole);
    if (!left)
        return false;
    entry.after = std::move(*left);
    // Where the volume keeps what it is given, a whole change leaves what the journal expects.
    const bool asJournaled = whole && entry.before.keepsWhatItIsGiven && renamedAsJournaled;
    done.push_back(std::move(entry));
    return asJournaled;
}

} // namespace

ChangesMade MakeJournaledChanges(const std::vector<ShownEntry>& entries, const PlanFor& plan,
                                 ChangeListener& listener, const ProgressOf& progress,
                                 const std::function<bool()>& stop) {
    const std::size_t count = entries.size();
    ChangesMade made;
    // Kept for "Undo Last Change" in compact form, a batch at a time.
    std::vector<JournalEntry> finished;
    // Entries are held open from their read to their change, so a batch is as many as may be
    // held; each batch costs the journal one flush to disk.
    const std::size_t batchSize = EntriesHeldAtOnce();
    ChangeJournal journal;
    bool written = false;
    std::error_code notJournaled;
    std::vector<PlannedChange> read, changes;
    std::vector<std::error_code> unread;
    std::vector<ChangeOutcome> outcomes;
    std::vector<JournalEntry> journaled;
    const auto stopped = [&] { return stop && stop(); };
    for (std::size_t first = 0; first < count && !stopped(); first += batchSize) {
        const std::size_t end = std::min(count, first + batchSize);
        const auto tell = [&](Stage stage) {
            return [&, stage](std::size_t started) {
                if (progress)
                    progress(first + started, stage);
                return !stopped();
            };
        };

        read.clear();
        read.resize(end - first);
        unread.assign(end - first, {});
        const auto readOne = [&](std::size_t at) {
            read[at].path = entries[first + at].path;
            unread[at] = ReadAsShown(entries[first + at], read[at]);
        };
        // The entries of a change are in one folder: the first one read tells the volume.
        RunSteps(0, 1, 1, readOne, tell(Stage::Reading));
        const unsigned readThreads =
            !unread[0] && mayRunTogether(read[0].before) ? StepThreads() : 1;
        if (stopped() ||
            RunSteps(1, read.size(), readThreads, readOne, tell(Stage::Reading)) < read.size() - 1)
            break;

        changes.clear();
        for (std::size_t at = 0; at < read.size(); ++at) {
            if (unread[at])
                listener.notChanged(read[at].path, unread[at]);
            else if (plan(first + at, read[at]))
                changes.push_back(std::move(read[at]));
        }
        read.clear();
        journaled.clear();
        for (const PlannedChange& change : changes)
            journaled.push_back({change.path, change.renamedTo, change.before,
                                 ExpectedAfter(change.before, change.change)});
        std::string block;
        if (!notJournaled && !journaled.empty()) {
            block = EncodeJournal(journaled, count);
            notJournaled = written ? journal.AppendBlock(block) : journal.WriteBlock(block, count);
        }
        if (notJournaled && !written)
            return {notJournaled, {}};
        written = written || !journaled.empty();

        if (notJournaled) {
            RunSteps(
                0, changes.size(), 1,
                [&](std::size_t at) { listener.notJournaled(changes[at].path, notJournaled); },
                tell(Stage::Changing));
            continue;
        }
        const bool together = std::all_of(changes.begin(), changes.end(), [](const auto& change) {
            return mayRunTogether(change.before);
        });
        outcomes.assign(changes.size(), {});
        const std::size_t changed = RunSteps(
            0, changes.size(), together ? StepThreads() : 1,
            [&](std::size_t at) { outcomes[at] = MakeChange(changes[at]); }, tell(Stage::Changing));
        finished.clear();
        bool asJournaled = changed == changes.size();
        for (std::size_t at = 0; at < changed; ++at)
            asJournaled &=
                finishChange(changes[at], outcomes[at], journaled[at], listener, finished);
        // Mostly every entry is left as journaled: the journal's block is kept as it is.
        if (asJournaled)
            made.done.AppendEncoded(finished, std::move(block));
        else
            made.done.Append(finished);
        if (progress && changed == changes.size())
            progress(end, Stage::Changing);
    }
    journal.Remove();
    return made;
}

bool ChangedSomething(const CompactEntries& done) {
    for (std::size_t block = 0; block < done.blockCount(); ++block) {
        const std::vector<JournalEntry> entries = done.Block(block);
        if (std::any_of(entries.begin(), entries.end(), [](const auto& entry) {
                return !entry.renamedTo.empty() || WrittenDifferently(entry.before, entry.after);
            }))
            return true;
    }
    return false;
}
