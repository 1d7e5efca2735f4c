#include "apply/JournaledChanges.h"

#include "app/MessageBoxes.h"
#include "app/TForm5.h"
#include "services/PutBack.h"
#include "services/Rename.h"
#include "services/shell/PathText.h"

#include <algorithm>

namespace {

// Makes one journaled change, renaming after it when asked, and keeps what the entry is left as.
void makeChange(PlannedChange& change, JournalEntry& entry, ApplyReport& report,
                std::vector<JournalEntry>& done) {
    const ChangeOutcome outcome = MakeChange(change, report);
    NativePath at = entry.path;
    if (!outcome.refused && !entry.renamedTo.empty()) {
        std::error_code error;
        if (RenameWithoutReplacing(entry.path, entry.before.identity, entry.renamedTo, error))
            at = entry.renamedTo;
        else
            report.fail(NameOf(entry.path), ApplyReport::Step::Rename, error);
    }
    if (at != entry.renamedTo)
        entry.renamedTo.clear();
    const bool whole = outcome.succeeded() && !change.timesError;
    if (!outcome.refused) {
        if (std::optional<EntryState> left = StateLeft(entry, at, whole)) {
            entry.after = std::move(*left);
            done.push_back(std::move(entry));
        }
    }
}

} // namespace

std::error_code MakeJournaledChanges(std::size_t count, const PlanAt& plan, ApplyReport& report,
                                     std::vector<JournalEntry>& done,
                                     const std::function<void(std::size_t)>& progress,
                                     const std::function<bool()>& stop) {
    done.clear();
    // Kept whole for "Undo Last Change": grown once, not moved at each doubling.
    done.reserve(count);
    // Entries are held open from their read to their change, so a batch is as many as may be
    // held; each batch costs the journal one flush to disk.
    const std::size_t batchSize = EntriesHeldAtOnce();
    ChangeJournal journal;
    bool written = false;
    std::error_code notJournaled;
    std::vector<PlannedChange> changes;
    std::vector<JournalEntry> journaled;
    const auto stopped = [&] { return stop && stop(); };
    for (std::size_t first = 0; first < count && !stopped(); first += batchSize) {
        const std::size_t end = std::min(count, first + batchSize);
        changes.clear();
        for (std::size_t i = first; i < end; ++i)
            if (std::optional<PlannedChange> planned = plan(i))
                changes.push_back(std::move(*planned));
        journaled.clear();
        for (const PlannedChange& change : changes)
            journaled.push_back({change.path, change.renamedTo, change.before,
                                 ExpectedAfter(change.before, change.change)});
        if (!notJournaled && !journaled.empty())
            notJournaled = written ? journal.Append(journaled) : journal.Write(journaled);
        if (notJournaled && !written)
            return notJournaled;
        written = written || !journaled.empty();
        for (std::size_t i = 0; i < changes.size() && !stopped(); ++i) {
            if (notJournaled)
                report.fail(NameOf(changes[i].path),
                            QStringLiteral("not changed: the journal could not be written (%1)")
                                .arg(QString::fromStdString(notJournaled.message())));
            else
                makeChange(changes[i], journaled[i], report, done);
            if (progress)
                progress(first + i + 1);
        }
        if (progress && changes.size() < end - first)
            progress(end);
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

std::optional<std::size_t> MakeChangeToUndo(TForm5& form, QWidget* parent, std::size_t count,
                                            const PlanAt& plan, ApplyReport& report,
                                            const std::function<void(std::size_t)>& progress,
                                            const std::function<bool()>& stop) {
    std::vector<JournalEntry> done;
    if (const std::error_code error =
            MakeJournaledChanges(count, plan, report, done, progress, stop)) {
        ShowJournalNotWritten(parent, error);
        return std::nullopt;
    }
    const std::size_t made = done.size();
    if (made > 0)
        form.SetLastChange(std::move(done));
    return made;
}
