// The two "Apply!" operations: the file panel's and the folder panel's.
#include "app/Controls.h"
#include "app/MessageBoxes.h"
#include "app/TForm5.h"
#include "apply/ApplyReport.h"
#include "apply/FileEdits.h"
#include "apply/NewFileName.h"
#include "browse/NativeNames.h"
#include "browse/ShellListModel.h"
#include "browse/ShellListView.h"
#include "browse/ShellTreeView.h"
#include "services/FileAttributes.h"
#include "services/Rename.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>

#include <stdexcept>
#include <vector>

namespace {

// After this long, applying to many files shows its progress in the status bar, ten times a
// second: as often as anyone can read it, since each paint costs as much as changing a few files.
const qint64 progressAfterMs = 1000;
const qint64 progressEveryMs = 100;

struct AttributeChoice {
    const QAbstractButton* control;
    std::uint32_t value;
};

// The attributes that the checked controls ask for when they are set one after the other, in
// the order given, after a reset to normal: the last one checked.
std::uint32_t lastChecked(std::initializer_list<AttributeChoice> choices) {
    std::uint32_t value = attr::Normal;
    for (const AttributeChoice& choice : choices)
        if (choice.control->isChecked())
            value = choice.value;
    return value;
}

ShownEntry shownEntryOf(const ShellItem& item) {
    return {item.path, item.isFolder, item.identity};
}

// The selected files as the list showed them, in list order.
std::vector<ShownEntry> selectedEntries(const TForm5& form) {
    std::vector<ShownEntry> entries;
    for (const int row : form.ShellListView1->selectedRows()) {
        const ShellItem& item = form.ShellListView1->shellModel()->item(row);
        if (!item.isFolder)
            entries.push_back(shownEntryOf(item));
    }
    return entries;
}

} // namespace

void TForm5::Button1Click() {
    // Anything unexpected ends the operation with a plain "Error"; what was done stays done.
    try {
        if (TabControl1->currentIndex() == 1)
            applyToSelectedFiles();
        else
            applyToSelectedFile();
    } catch (...) {
        ShowPlainMessage(this, QStringLiteral("Error"));
    }
}

FileEdits TForm5::timesFromFilePanel() const {
    FileEdits edits;
    edits.created = ComposeTime(DateTimePicker4->value(), DateTimePicker1->value());
    edits.accessed = ComposeTime(DateTimePicker5->value(), DateTimePicker2->value());
    edits.modified = ComposeTime(DateTimePicker6->value(), DateTimePicker3->value());
    return edits;
}

void TForm5::applyToSelectedFile() {
    const ShellItem* item = SelectedListItem();
    if (!item || !item->hasPath())
        throw std::runtime_error("no file is selected");
    const NativePath path = item->path;

    // The new name is checked before anything is written.
    const NewFileName newName = NewFileNameFrom(path, Edit3->text(), Edit4->text());
    if (!newName.problem.isEmpty()) {
        ShowErrorBox(this, newName.problem);
        return;
    }

    FileEdits edits = timesFromFilePanel();
    edits.attributes = lastChecked({{CheckBox1, attr::ReadOnly},
                                    {CheckBox3, attr::Hidden},
                                    {CheckBox4, attr::System},
                                    {CheckBox2, attr::Normal}});
    ApplyReport report;
    const bool stillShown = ApplyEdits(shownEntryOf(*item), edits, report);

    NativePath selectAfter = path;
    if (newName.changed && stillShown) {
        const NativePath renamed = ChildOf(FolderOf(path), newName.name);
        std::error_code error;
        if (RenameWithoutReplacing(path, renamed, error))
            selectAfter = renamed;
        else
            report.fail(NameOf(path), ApplyReport::Step::Rename, error);
    }
    RereadList(selectAfter);
    ShowApplyReport(this, report);
}

void TForm5::applyToSelectedFiles() {
    if (!AskYesNo(this, QStringLiteral("Warning"), QMessageBox::Warning,
                  QStringLiteral("Warning!\rThis Will Apply These Setting To ALL OF THE SELECTED "
                                 "FILES\rDo You Want To Continue")))
        return;

    FileEdits edits = timesFromFilePanel();
    edits.attributes = lastChecked({{CheckBox3, attr::Hidden},
                                    {CheckBox4, attr::System},
                                    {CheckBox2, attr::Normal},
                                    {CheckBox1, attr::ReadOnly}});
    const std::vector<ShownEntry> entries = selectedEntries(*this);
    ApplyReport report;
    const QString statusBefore = StatusPanel1->text();
    QElapsedTimer clock;
    clock.start();
    qint64 nextProgressMs = progressAfterMs;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ApplyEdits(entries[i], edits, report);
        if (clock.elapsed() >= nextProgressMs) {
            nextProgressMs = clock.elapsed() + progressEveryMs;
            // Painted at once: no other event may run before the list is re-read.
            StatusPanel1->setText(
                QStringLiteral("Applying: %1 of %2 files").arg(i + 1).arg(entries.size()));
            StatusPanel1->repaint();
        }
    }
    StatusPanel1->setText(statusBefore);
    RereadList();
    ShowApplyReport(this, report);
}

void TForm5::Button15Click() {
    const ShellItem* folder = TreeFolder();
    ApplyReport report;
    if (folder && folder->hasPath()) {
        // The folder's attributes only: its times and name are never written.
        FileEdits edits;
        edits.attributes = lastChecked({{CheckBox5, attr::Normal},
                                        {CheckBox8, attr::Hidden},
                                        {CheckBox7, attr::System},
                                        {CheckBox6, attr::ReadOnly}});
        ApplyEdits(shownEntryOf(*folder), edits, report);
    } else {
        report.fail(folder ? folder->displayName : QString(), ApplyReport::Step::Attributes,
                    std::make_error_code(std::errc::no_such_file_or_directory));
    }
    DirectoryListBox1->setEnabled(false);
    DirectoryListBox1->setEnabled(true);
    // Switching the automatic refresh on again starts its watching afresh.
    DirectoryListBox1->setAutoRefresh(true);
    ShowApplyReport(this, report);
}
