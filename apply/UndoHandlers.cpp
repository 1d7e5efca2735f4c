// "Undo Last Change", and the offer at start-up to put back a change that was cut short.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "apply/ChangeToUndo.h"
#include "apply/PutBackReport.h"
#include "changes/ParallelSteps.h"
#include "controls/MessageBoxes.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"
#include "services/PutBack.h"
#include "services/shell/PathText.h"

#include <QAction>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>

namespace {

// After a put-back the list, the tree and the panel show what is on disk. Where no name was put
// back the rows are as they were, and the list is read again only if its folder changed
// otherwise; the selected file is selected again under the name it was given back.
void showWhatIsOnDisk(TForm5& form, const PutBackOutcome& outcome) {
    if (outcome.namesGivenBack.empty()) {
        WindowControlsOf(form).fileList->refreshAfterWrite();
    } else {
        NativePath reselect;
        if (const ShellItem* selected = form.SelectedListItem())
            for (const NameGivenBack& name : outcome.namesGivenBack)
                if (name.from == selected->path)
                    reselect = name.to;
        form.RereadList(reselect);
    }
    // Switching the automatic refresh on again reads the tree's folders afresh.
    WindowControlsOf(form).folderTree->setAutoRefresh(true);
    form.update();
}

QString cutShortText(const CutShortState& state, std::size_t journaled, std::uint64_t whole,
                     bool folders) {
    QStringList where;
    const auto count = [&](std::size_t number, const QString& what) {
        if (number > 0)
            where << QStringLiteral("%1 %2").arg(number).arg(what);
    };
    count(state.whole, QStringLiteral("changed"));
    count(state.half, QStringLiteral("half-changed"));
    count(state.untouched + (whole - journaled), QStringLiteral("not yet reached"));
    count(state.other, QStringLiteral("changed since by someone else or gone (left alone)"));
    QString text = QStringLiteral("Quorvane was stopped in the middle of a change to %1: %2.")
                       .arg(EntriesText(whole, folders), where.join(QStringLiteral(", ")));
    if (state.writable > 0)
        text += state.writable == 1
                    ? QStringLiteral("\n\n1 read-only file is writable until this is done.")
                    : QStringLiteral("\n\n%1 read-only files are writable until this is done.")
                          .arg(state.writable);
    if (whole > journaled)
        text += QStringLiteral("\n\nFinishing it changes the %1 it had begun with; the other %2 "
                               "stay as they are.")
                    .arg(EntriesText(journaled, folders))
                    .arg(whole - journaled);
    text +=
        QStringLiteral("\n\nPut everything back as it was before the change, or finish the "
                       "change? Either way nothing is left half-changed, and the journal of the "
                       "change is kept until it is done.");
    return text;
}

// Put back (true) or finish: the two ways that leave nothing half-changed. Escape puts back.
bool askPutBack(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, ApplicationTitle, text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Put Back"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Finish the Change"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Yes);
    return box.exec() != QMessageBox::No;
}

} // namespace

void TForm5::SetLastChange(CompactEntries done) {
    lastChange_ = std::move(done);
    const std::size_t count = lastChange_.size();
    const ListMenu menu = WindowControlsOf(*this).listMenu;
    menu.undo->setEnabled(count > 0);
    menu.nothingToUndoKey->setEnabled(count == 0);
    menu.undo->setText(count > 0 ? QStringLiteral("Undo Last Change (%1)")
                                       .arg(EntriesText(count, AllFolders(lastChange_)))
                                 : QStringLiteral("Undo Last Change"));
}

// "Undo Last Change" of the list's menu, and Ctrl+Z.
void TForm5::Undo1Click() {
    if (lastChange_.empty()) {
        ShowPlainMessage(this, QStringLiteral("There is no change to undo."));
        return;
    }
    PutBackOutcome outcome;
    ChangeJournal journal;
    if (const std::error_code error =
            PutBackAll(lastChange_, PutBackRule::ExactlyAsLeft, &journal, outcome, RunEachStep)) {
        ShowJournalNotWritten(this, error);
        return;
    }
    showWhatIsOnDisk(*this, outcome);
    const bool allPutBack = AllPutBack(outcome);
    const QString report =
        allPutBack ? QString() : PutBackReportText(outcome, AllFolders(lastChange_));
    // The undo is the last change now: undoing it puts the change back.
    SetLastChange(std::move(outcome.done));
    if (!allPutBack)
        ShowPutBackReport(this, report, false);
}

void TForm5::OfferPutBackOfCutShortChanges() {
    std::vector<NativePath> notOwn;
    std::vector<LeftJournal> found = FindLeftJournals(&notOwn);
    for (const NativePath& path : notOwn)
        ShowErrorBox(this,
                     QStringLiteral("Quorvane left the journal %1 alone: it belongs to another "
                                    "user, or others may write it, so what it says cannot "
                                    "be trusted. Nothing was put back.")
                         .arg(TextOf(path)));
    for (LeftJournal& left : found) {
        std::vector<JournalEntry> entries;
        std::uint64_t whole = 0;
        if (const std::error_code unread = left.Read(entries, &whole)) {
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
        const bool folders = AllFolders(entries);
        const bool putBack = askPutBack(
            this, cutShortText(StateOfCutShort(entries), entries.size(), whole, folders));
        // The journal stays until the entries are one way or the other: stopped again on the
        // way, the next start finds it as it was.
        PutBackOutcome outcome;
        PutBackAll(CompactEntries(putBack ? entries : TheOtherWay(entries)),
                   PutBackRule::LeftByChange, nullptr, outcome, RunEachStep);
        const bool done = NothingLeftToDo(outcome);
        std::error_code removed;
        if (done)
            removed = left.Remove();
        showWhatIsOnDisk(*this, outcome);
        QString report =
            PutBackReportText(outcome, folders, putBack ? TakenBack::PutBack : TakenBack::Finished);
        if (removed)
            report += QStringLiteral("\n\nThe journal %1 could not be removed (%2).")
                          .arg(TextOf(left.path()), QString::fromStdString(removed.message()));
        else if (!done)
            report += QStringLiteral("\n\nThe journal of the change is kept: at the next start "
                                     "what is not done is offered again.");
        const bool allPutBack = AllPutBack(outcome) && !removed;
        // What was put back can be undone; a change finished is the change it was.
        if (putBack)
            SetLastChange(std::move(outcome.done));
        ShowPutBackReport(this, report, allPutBack);
    }
}
