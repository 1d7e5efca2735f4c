// "Undo Last Change", and the offer at start-up to put back a change that was cut short.
#include "app/MessageBoxes.h"
#include "app/TForm5.h"
#include "apply/JournaledChanges.h"
#include "apply/ParallelSteps.h"
#include "apply/PutBackReport.h"
#include "browse/ShellListView.h"
#include "browse/ShellTreeView.h"
#include "services/PutBack.h"
#include "services/shell/PathText.h"

#include <QAction>
#include <QShortcut>

#include <algorithm>

namespace {

// After a put-back the list, the tree and the panel show what is on disk. Where no name was put
// back the rows are as they were, and the list is read again only if its folder changed
// otherwise; the selected file is selected again under the name it was given back.
void showWhatIsOnDisk(TForm5& form, const PutBackOutcome& outcome) {
    if (outcome.namesGivenBack.empty()) {
        form.ShellListView1->refreshAfterWrite();
    } else {
        NativePath reselect;
        if (const ShellItem* selected = form.SelectedListItem())
            for (const NameGivenBack& name : outcome.namesGivenBack)
                if (name.from == selected->path)
                    reselect = name.to;
        form.RereadList(reselect);
    }
    // Switching the automatic refresh on again reads the tree's folders afresh.
    form.DirectoryListBox1->setAutoRefresh(true);
    form.update();
}

QString cutShortText(const CompactEntries& entries) {
    return QStringLiteral("Quorvane was stopped in the middle of a change to %1.\n\n"
                          "Put them back as they were before it? A file that has been changed "
                          "since by anyone else is left alone.\n\n"
                          "Either way, the journal of that change is removed.")
        .arg(EntriesText(entries.size(), AllFolders(entries)));
}

} // namespace

void TForm5::SetLastChange(CompactEntries done) {
    LastChange = std::move(done);
    const std::size_t count = LastChange.size();
    Undo1->setEnabled(count > 0);
    NothingToUndoKey->setEnabled(count == 0);
    Undo1->setText(count > 0 ? QStringLiteral("Undo Last Change (%1)")
                                   .arg(EntriesText(count, AllFolders(LastChange)))
                             : QStringLiteral("Undo Last Change"));
}

void TForm5::Undo1Click() {
    if (LastChange.empty()) {
        ShowPlainMessage(this, QStringLiteral("There is no change to undo."));
        return;
    }
    PutBackOutcome outcome;
    ChangeJournal journal;
    if (const std::error_code error =
            PutBackAll(LastChange, PutBackRule::ExactlyAsLeft, &journal, outcome, RunEachStep)) {
        ShowJournalNotWritten(this, error);
        return;
    }
    showWhatIsOnDisk(*this, outcome);
    const bool allPutBack = AllPutBack(outcome);
    const QString report =
        allPutBack ? QString() : PutBackReportText(outcome, AllFolders(LastChange));
    // The undo is the last change now: undoing it puts the change back.
    SetLastChange(std::move(outcome.done));
    if (!allPutBack)
        ShowPutBackReport(this, report, false);
}

void TForm5::OfferPutBackOfCutShortChanges() {
    for (LeftJournal& left : FindLeftJournals()) {
        std::vector<JournalEntry> read;
        if (const std::error_code unread = left.Read(read)) {
            const std::error_code removed = left.Remove();
            ShowErrorBox(this,
                         QStringLiteral("Quorvane was stopped in the middle of a change, "
                                        "but its journal cannot be used (%1): nothing was "
                                        "put back. %2")
                             .arg(QString::fromStdString(unread.message()),
                                  removed ? QStringLiteral("The journal could not be "
                                                           "removed either (%1): %2.")
                                                .arg(QString::fromStdString(removed.message()),
                                                     TextOf(left.path()))
                                          : QStringLiteral("The journal was removed.")));
            continue;
        }
        const CompactEntries entries(read);
        read = {};
        const bool putBack =
            AskYesNo(this, ApplicationTitle, QMessageBox::Warning, cutShortText(entries));
        PutBackOutcome outcome;
        if (putBack)
            PutBackAll(entries, PutBackRule::LeftByChange, nullptr, outcome, RunEachStep);
        if (const std::error_code removed = left.Remove())
            ShowErrorBox(this,
                         QStringLiteral("The journal %1 could not be removed (%2)")
                             .arg(TextOf(left.path()), QString::fromStdString(removed.message())));
        if (!putBack)
            continue;
        showWhatIsOnDisk(*this, outcome);
        const QString report = PutBackReportText(outcome, AllFolders(entries));
        const bool allPutBack = AllPutBack(outcome);
        SetLastChange(std::move(outcome.done));
        ShowPutBackReport(this, report, allPutBack);
    }
}
