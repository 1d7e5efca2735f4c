// The two "Apply!" operations: the file panel's and the folder panel's.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "apply/ApplyProgress.h"
#include "apply/ApplyReport.h"
#include "apply/ChangeReport.h"
#include "apply/ChangeToUndo.h"
#include "apply/NewFileName.h"
#include "controls/Controls.h"
#include "controls/MessageBoxes.h"
#include "controls/ShellListModel.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"
#include "services/Rename.h"
#include "services/shell/PathText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <stdexcept>
#include <vector>

namespace {

// The attributes that the checked controls ask for when they are set one after the other, in
// the order given: the last one checked. None checked ("Normal" unticked and no radio button
// chosen) asks for none, not for normal: the panel shows no attribute chosen.
std::optional<std::uint32_t> lastChecked(const AttributeControls& controls,
                                         std::initializer_list<AttributeChoice> order) {
    std::optional<std::uint32_t> value;
    for (const AttributeChoice choice : order)
        if (ControlOf(controls, choice)->isChecked())
            value = BitsOf(choice);
    return value;
}

ShownEntry shownEntryOf(const ShellItem& item, const std::optional<EntryState>& panelState = {}) {
    return {item.path, item.isFolder, item.identity, panelState ? &*panelState : nullptr,
            item.kind};
}

// The selected files as the list showed them, in list order.
std::vector<ShownEntry> selectedEntries(const TForm5& form) {
    std::vector<ShownEntry> entries;
    for (const ShellItem* item : form.SelectedFileItems())
        entries.push_back(shownEntryOf(*item));
    return entries;
}

TDateTime timeOf(const PickerPair& pair) {
    return ComposeTime(pair.date->value(), pair.time->value());
}

FileEdits timesFromFilePanel(const TForm5& form) {
    const TimeControls times = FileTimeControls(form);
    FileEdits edits;
    edits.times.emplace(timeOf(times.created), timeOf(times.modified), timeOf(times.accessed));
    return edits;
}

// Every entry read takes the edits.
PlanFor planOf(const FileEdits& edits) {
    return [&edits](std::size_t, PlannedChange& planned) {
        PlanEdits(edits, planned);
        return true;
    };
}

// Makes the planned changes as the change to undo (see MakeChangeToUndo); nothing when the
// journal could not be written. A wanted time that the clocks skip is noted once when any entry
// was changed.
std::optional<ChangeMade> makeJournaled(TForm5& form, const std::vector<ShownEntry>& entries,
                                        const PlanFor& plan, const FileEdits& edits,
                                        ApplyReport& report, const ProgressOf& progress = {}) {
    std::optional<ChangeMade> made = MakeChangeToUndo(form, &form, entries, plan, report, progress);
    if (made && made->count > 0 && edits.times)
        NoteSkippedTimes(*edits.times, report);
    return made;
}

void applyToSelectedFile(TForm5& form) {
    const ShellItem* item = form.SelectedListItem();
    if (!item || !item->hasPath())
        throw std::runtime_error("no file is selected");
    const NativePath path = item->path;

    // The new name is checked before anything is written.
    const FilePanel file = FilePanelOf(form);
    const NewFileName newName = NewFileNameFrom(path, file.name->text(), file.extension->text());
    if (!newName.problem.isEmpty()) {
        ShowErrorBox(&form, newName.problem);
        return;
    }
    const NativePath renamedTo = ChildOf(FolderOf(path), newName.name);
    if (newName.changed) {
        if (const std::error_code refused = CheckNewName(path, renamedTo)) {
            ShowErrorBox(&form, QStringLiteral("%1 cannot be renamed to \"%2\" (%3): nothing was "
                                               "changed")
                                    .arg(NameOf(path), NameOf(renamedTo),
                                         QString::fromStdString(refused.message())));
            return;
        }
    }

    FileEdits edits = timesFromFilePanel(form);
    edits.attributes = lastChecked(FileAttributeControls(form),
                                   {AttributeChoice::ReadOnly, AttributeChoice::Hidden,
                                    AttributeChoice::System, AttributeChoice::Normal});
    ApplyReport report;
    const auto plan = [&](std::size_t, PlannedChange& planned) {
        if (newName.changed)
            planned.renamedTo = renamedTo;
        PlanEdits(edits, planned);
        return true;
    };
    const std::optional<ChangeMade> made =
        makeJournaled(form, {shownEntryOf(*item, form.ShownFileState())}, plan, edits, report);
    if (!made)
        return;
    // The file acted on stays selected, under its new name when this change renamed it.
    NativePath selectAfter = path;
    if (made->first && made->first->path == path && !made->first->renamedTo.empty())
        selectAfter = made->first->renamedTo;
    form.RereadList(selectAfter);
    ShowApplyReport(&form, report);
}

void applyToSelectedFiles(TForm5& form) {
    if (!AskYesNo(&form, QStringLiteral("Warning"), QMessageBox::Warning,
                  QStringLiteral("Warning!\rThis Will Apply These Setting To ALL OF THE SELECTED "
                                 "FILES\rDo You Want To Continue")))
        return;

    FileEdits edits = timesFromFilePanel(form);
    edits.attributes = lastChecked(FileAttributeControls(form),
                                   {AttributeChoice::Hidden, AttributeChoice::System,
                                    AttributeChoice::Normal, AttributeChoice::ReadOnly});
    ApplyReport report;
    const std::vector<ShownEntry> entries = selectedEntries(form);
    std::optional<ChangeMade> made;
    {
        const WindowControls window = WindowControlsOf(form);
        ApplyProgress progress(window.statusBar, window.status, entries.size());
        made = makeJournaled(form, entries, planOf(edits), edits, report,
                             [&progress](std::size_t done, Stage stage) {
                                 if (stage == Stage::Changing)
                                     progress.done(done);
                             });
    }
    if (!made)
        return;
    WindowControlsOf(form).fileList->refreshAfterWrite();
    ShowApplyReport(&form, report);
}

} // namespace

// The file panel's "Apply!".
void TForm5::Button1Click() {
    // Anything unexpected ends the operation with a plain "Error"; what was done stays done.
    try {
        if (CurrentTab(*this) == MultipleFilesTab)
            applyToSelectedFiles(*this);
        else
            applyToSelectedFile(*this);
    } catch (...) {
        ShowPlainMessage(this, QStringLiteral("Error"));
    }
}

// The folder panel's "Apply!".
void TForm5::Button15Click() {
    const ShellItem* folder = TreeFolder();
    ApplyReport report(ApplyReport::Entries::Folders);
    if (folder && folder->hasPath()) {
        // The folder's attributes only: its times and name are never written.
        FileEdits edits;
        edits.attributes = lastChecked(FolderAttributeControls(*this),
                                       {AttributeChoice::Normal, AttributeChoice::Hidden,
                                        AttributeChoice::System, AttributeChoice::ReadOnly});
        if (!makeJournaled(*this, {shownEntryOf(*folder, ShownFolderState())}, planOf(edits), edits,
                           report))
            return;
    } else {
        report.fail(folder ? folder->displayName : QString(), ApplyReport::Step::Attributes,
                    std::make_error_code(std::errc::no_such_file_or_directory));
    }
    TShellTreeView* const tree = WindowControlsOf(*this).folderTree;
    tree->setEnabled(false);
    tree->setEnabled(true);
    // Switching the automatic refresh on again starts its watching afresh.
    tree->setAutoRefresh(true);
    // The panel shows what is on disk now, whatever was done.
    update();
    ShowApplyReport(this, report);
}
