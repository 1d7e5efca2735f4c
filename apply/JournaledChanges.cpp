/*
 * Makes a batch of planned changes under a journal that is written before the first and removed
 * after the last, so a run cut short leaves a record of what was planned. Each entry goes through
 * MakeChange, then its rename, then StateLeft, which says what it was left as. Those with a known
 * state are moved to `done`, the list an undo starts from.
 */
#include "apply/JournaledChanges.h"

#include "app/MessageBoxes.h"
#include "services/PutBack.h"
#include "services/Rename.h"
#include "services/shell/PathText.h"

std::error_code MakeJournaledChanges(const std::vector<PlannedChange>& changes, ApplyReport& report,
                                     std::vector<JournalEntry>& done,
                                     const std::function<void(std::size_t)>& progress) {
    // Cleared before any return, so a caller never finds the entries of an earlier run here.
    done.clear();
    if (changes.empty())
        return {};
    std::vector<JournalEntry> journaled;
    journaled.reserve(changes.size());
    for (const PlannedChange& change : changes)
        journaled.push_back({change.path, change.renamedTo, change.before,
                             ExpectedAfter(change.before, change.change)});
    ChangeJournal journal;
    if (const std::error_code error = journal.Write(journaled))
        return error;
    done.reserve(journaled.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const ChangeOutcome outcome = MakeChange(changes[i], report);
        JournalEntry& entry = journaled[i];
        // Follows where the entry really is: the old path unless the rename below succeeds.
        NativePath at = entry.path;
        if (!outcome.refused && !entry.renamedTo.empty()) {
            std::error_code error;
            if (RenameWithoutReplacing(entry.path, entry.before.identity, entry.renamedTo, error))
                at = entry.renamedTo;
            else
                report.fail(NameOf(entry.path), ApplyReport::Step::Rename, error);
        }
        // A rename that was not made must not stay in the entry, or an undo would look for it
        // under a name it never got.
        if (at != entry.renamedTo)
            entry.renamedTo.clear();
        // False when any part failed; StateLeft is told, as the entry may then differ from the
        // state expected.
        const bool whole = outcome.succeeded() && !changes[i].timesError;
        if (!outcome.refused) {
            if (std::optional<EntryState> left = StateLeft(entry, at, whole)) {
                entry.after = std::move(*left);
                done.push_back(std::move(entry));
            }
        }
        if (progress)
            progress(i + 1);
    }
    journal.Remove();
    return {};
}

void ShowJournalNotWritten(QWidget* parent, const std::error_code& reason) {
    ShowErrorBox(parent,
                 QStringLiteral("Nothing was changed: the journal that lets an interrupted "
                                "change be put back could not be written in %1 (%2).")
                     .arg(TextOf(JournalFolder()), QString::fromStdString(reason.message())));
}
