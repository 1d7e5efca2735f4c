#include "apply/ChangeToUndo.h"

#include "app/TForm5.h"
#include "apply/ChangeReport.h"
#include "controls/MessageBoxes.h"
#include "services/shell/PathText.h"

void ShowJournalNotWritten(QWidget* parent, const std::error_code& reason) {
    ShowErrorBox(parent,
                 QStringLiteral("Nothing was changed: the journal that lets an interrupted "
                                "change be put back could not be written in %1 (%2).")
                     .arg(TextOf(JournalFolder()), QString::fromStdString(reason.message())));
}

std::optional<ChangeMade> MakeChangeToUndo(TForm5& form, QWidget* parent,
                                           const std::vector<ShownEntry>& entries,
                                           const PlanFor& plan, ApplyReport& report,
                                           const ProgressOf& progress,
                                           const std::function<bool()>& stop) {
    ChangeReporter reporter(report);
    ChangesMade made = MakeJournaledChanges(entries, plan, reporter, progress, stop);
    if (made.notJournaled) {
        ShowJournalNotWritten(parent, made.notJournaled);
        return std::nullopt;
    }
    // Only a change that changed something is undone: one that left every entry as it was (its
    // rename refused, say) leaves the change before it to undo.
    if (!ChangedSomething(made.done))
        return ChangeMade{};
    ChangeMade told{made.done.size(), made.done.Block(0).front()};
    form.SetLastChange(std::move(made.done));
    return told;
}
