// update: the properties panel follows the tree's folder, the list's selection and the tab.
#include "app/TForm5.h"

#include "controls/Controls.h"
#include "controls/ShellTreeView.h"
#include "panel/AttributeControls.h"
#include "panel/PickerValues.h"
#include "panel/SizeDisplay.h"
#include "services/Entry.h"
#include "services/EntryError.h"
#include "services/FileAttributes.h"
#include "services/PlayDates.h"
#include "services/shell/PathText.h"
#include "services/shell/Shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <exception>
#include <initializer_list>

namespace {

void setEnabled(std::initializer_list<QWidget*> controls, bool enabled) {
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

NativePath treePath(const TForm5& form) {
    const ShellItem* folder = form.TreeFolder();
    return folder ? folder->path : NativePath();
}

void followTreePath(TForm5& f) {
    if (!treePath(f).empty()) {
        setEnabled({f.Label5, f.Label6, f.Label9, f.Button15, f.Button16, f.CheckBox5, f.CheckBox6,
                    f.CheckBox7, f.CheckBox8, f.Edit1},
                   true);
        return;
    }
    setEnabled({f.DateTimePicker7, f.DateTimePicker8, f.DateTimePicker9, f.DateTimePicker10,
                f.DateTimePicker11, f.DateTimePicker12, f.Label5, f.Label6, f.Label9, f.Button11,
                f.Button12, f.Button13, f.Button15, f.Button16, f.CheckBox5, f.CheckBox6,
                f.CheckBox7, f.CheckBox8, f.Edit1},
               false);
}

// A folder time of 0 is one that could not be read.
void showFolderTime(const PickerPair& pair, TDateTime value) {
    if (value == 0)
        ShowNotReadInPair(pair);
    else
        ShowInPair(pair, PlainDateTimeOf(value));
}

// The large icon, else the small one.
QIcon folderIcon(const NativePath& path, int& size) {
    for (const bool small : {false, true}) {
        size = ShellIconSize(small);
        if (QIcon icon = ShellFolderIconOf(path, small); !icon.isNull())
            return icon;
    }
    return QIcon();
}

QIcon treeIcon(const TForm5& f) {
    const QModelIndexList selected = f.DirectoryListBox1->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QIcon() : selected.first().data(Qt::DecorationRole).value<QIcon>();
}

void showFolder(TForm5& f) {
    const ShellItem* folder = f.TreeFolder();
    if (!folder) {
        // No folder is selected (yet, or any more): the panel names none.
        f.Edit1->clear();
        f.SetShownFolderState(std::nullopt);
        return;
    }
    const ShellItem shown = *folder;
    // A virtual folder has no path to hand to the file services: it shows the tree's icon.
    const bool hasPath = shown.hasPath();
    int iconSize = ShellIconSize(false);
    const QIcon icon = hasPath ? folderIcon(shown.path, iconSize) : treeIcon(f);
    f.Image3->setIcon(icon, iconSize);
    f.Edit1->setText(shown.displayName);
    // Read before the values shown, so that any change while they are read is seen as one.
    EntryState folderState;
    std::error_code readError;
    f.SetShownFolderState(std::nullopt);
    if (hasPath && ReadEntryState(shown.path, folderState, readError))
        f.SetShownFolderState(std::move(folderState));
    const TDateTime created = hasPath ? FolderCreatedTime(shown.path) : 0;
    const TDateTime accessed = hasPath ? FolderAccessedTime(shown.path) : 0;
    const TDateTime modified = hasPath ? FolderModifiedTime(shown.path) : 0;
    const TimeControls times = FolderTimeControls(f);
    showFolderTime(times.created, created);
    showFolderTime(times.accessed, accessed);
    showFolderTime(times.modified, modified);
    const AttributeState state =
        AttributeStateOf(hasPath ? ReadAttributes(shown.path) : attr::Invalid);
    ShowAttributeState(FolderAttributeControls(f), state);
    if (!state.readable || (f.ShownFolderState() && f.ShownFolderState()->unchangeable))
        f.Button15->setEnabled(false);
}

void greyFileControls(TForm5& f) {
    f.Panel1->setText(QStringLiteral("Please Select A File From The List"));
    setEnabled({f.S,
                f.Label15,
                f.Label14,
                f.Label17,
                f.Image2,
                f.Button5,
                f.Button3,
                f.Button1,
                f.Button2,
                f.Button4,
                f.GroupBox4,
                f.GroupBox5,
                f.GroupBox6,
                f.GroupBox1,
                f.DateTimePicker1,
                f.DateTimePicker2,
                f.DateTimePicker3,
                f.DateTimePicker4,
                f.DateTimePicker5,
                f.DateTimePicker6,
                f.Button6,
                f.Button7,
                f.Button8,
                f.CheckBox1,
                f.CheckBox2,
                f.CheckBox3,
                f.CheckBox4,
                f.Label16,
                f.Label3,
                f.Label4,
                f.ComboBox1},
               false);
}

QString selectionCountText(int count) {
    return count == 1 ? QStringLiteral("1 Item Selected")
                      : QStringLiteral("%1 Items Selected").arg(count);
}

// Why some value of the file could not be shown.
QString unreadReason(bool timesRead, const EntryState& state, const std::error_code& readError) {
    // A path longer than the system takes, among others, says so here.
    if (!timesRead && readError)
        return QStringLiteral("its times and attributes could not be read (%1)")
            .arg(QString::fromStdString(readError.message()));
    if (!timesRead)
        return QStringLiteral("its times and attributes could not be read");
    if (state.storedProblem == EntryError::StoredFormUnknown ||
        state.storedProblem == EntryError::StoredFormOutgrowsWine)
        return QString::fromStdString(state.storedProblem.message());
    return QStringLiteral("its stored attributes could not be read (%1)")
        .arg(QString::fromStdString(state.storedProblem.message()));
}

QString applyDisabledText(const QString& path, const QString& why) {
    return QStringLiteral("%1 - \"Apply!\" is disabled: %2").arg(path, why);
}

// What the file panel tells of the file it shows.
struct FileShown {
    // False when some value shown is not the file's own, or the file cannot be changed where it
    // is.
    bool changeable = false;
    // What the status bar says of it: its path, or why "Apply!" is disabled.
    QString status;
};

// Fills the file panel with the file's values.
FileShown showFile(TForm5& f, const ShellItem& item) {
    // "Apply!" waits until every value shown has been read.
    setEnabled({f.ComboBox1,       f.Label3,          f.Label4,          f.S,
                f.Label15,         f.Label14,         f.Button2,         f.Button4,
                f.GroupBox4,       f.GroupBox5,       f.GroupBox6,       f.GroupBox1,
                f.DateTimePicker1, f.DateTimePicker2, f.DateTimePicker3, f.DateTimePicker4,
                f.DateTimePicker5, f.DateTimePicker6, f.Button6,         f.Button7,
                f.Button3,         f.Button8,         f.CheckBox2,       f.Label16},
               true);
    f.Button1->setEnabled(false);
    const QString path = TextOf(item.path);
    const PanelTab tab = CurrentTab(f);
    if (tab == SingleFileTab) {
        f.Panel1->setText(NameOf(item.path) + QStringLiteral(" Properties"));
        setEnabled({f.Image2, f.Label17, f.Button5}, true);
    } else if (tab == MultipleFilesTab) {
        setEnabled({f.Image2, f.Label17, f.Button5}, false);
        f.Image2->setBitmap(f.Image1->bitmap());
        f.Panel1->setText(selectionCountText(f.SelectedCount()));
    }
    const FileNameParts parts = SplitFileName(item.path);
    f.Edit3->setText(parts.name);
    f.Edit4->setText(parts.extension);
    if (tab == SingleFileTab)
        f.Image2->setIcon(ShellIconOf(item.path, false), ShellIconSize(false));

    // One look at the file gives every value shown.
    EntryState state;
    std::error_code readError;
    const bool timesRead =
        ReadEntryState(item.path, state, readError) && state.kind != EntryKind::Folder;
    f.SetShownFileState(timesRead ? std::optional(state) : std::nullopt);
    const bool createdRead = timesRead && state.created;
    const TimeControls times = FileTimeControls(f);
    if (createdRead)
        ShowInPair(times.created, PlainDateTimeOf(LocalDateTimeAt(*state.created)));
    else
        ShowNotReadInPair(times.created);
    if (timesRead) {
        ShowInPair(times.accessed, PlainDateTimeOf(LocalDateTimeAt(state.accessed)));
        ShowInPair(times.modified, PlainDateTimeOf(LocalDateTimeAt(state.modified)));
    } else {
        ShowNotReadInPair(times.accessed);
        ShowNotReadInPair(times.modified);
    }
    const AttributeState attributes =
        AttributeStateOf(timesRead ? state.attributes.value_or(attr::Invalid) : attr::Invalid);
    ShowAttributeState(FileAttributeControls(f), attributes);

    f.SetStoredFileSize(timesRead ? state.size : 0);
    f.ShowFileSize(f.StoredFileSize());

    if (timesRead && state.unchangeable)
        return {false,
                applyDisabledText(path, QString::fromStdString(state.unchangeable.message()))};
    if (timesRead && createdRead && attributes.readable)
        return {true, path};
    return {false, applyDisabledText(path, unreadReason(timesRead, state, readError))};
}

// What the status bar says of the folder panel's folder: its path, or why "Apply!" is disabled.
QString folderStatus(const TForm5& f) {
    const ShellItem* folder = f.TreeFolder();
    if (!folder)
        return QStringLiteral("\"Apply!\" is disabled: no folder is selected");
    if (!folder->hasPath())
        return applyDisabledText(folder->displayName, QStringLiteral("it is not a folder on disk"));
    if (f.Button15->isEnabled())
        return TextOf(folder->path);
    const std::optional<EntryState>& shown = f.ShownFolderState();
    if (shown && shown->unchangeable)
        return applyDisabledText(TextOf(folder->path),
                                 QString::fromStdString(shown->unchangeable.message()));
    EntryState state;
    std::error_code readError;
    const bool read = shown || ReadEntryState(folder->path, state, readError);
    if (shown && shown->storedProblem)
        return applyDisabledText(TextOf(folder->path), unreadReason(true, *shown, {}));
    if (!read)
        return applyDisabledText(TextOf(folder->path),
                                 QStringLiteral("its attributes could not be read (%1)")
                                     .arg(QString::fromStdString(readError.message())));
    return applyDisabledText(TextOf(folder->path),
                             QStringLiteral("its attributes could not be read"));
}

// Refilling the panel disables "Apply!" while it reads, and Qt hands the focus of a disabled
// button to the next control, where the next Space would open the file. The focus goes back
// when the button is enabled again.
class FocusKept {
public:
    explicit FocusKept(QWidget* control)
        : control_(control), had_(control->window()->focusWidget() == control) {}
    ~FocusKept() {
        if (had_ && control_->isEnabled())
            control_->setFocus();
    }
    FocusKept(const FocusKept&) = delete;
    FocusKept& operator=(const FocusKept&) = delete;

private:
    QWidget* control_;
    bool had_;
};

} // namespace

void TForm5::update() {
    const FocusKept applyFocus(Button1);
    bool fillingFolder = false;
    try {
        followTreePath(*this);
        if (CurrentTab(*this) == FoldersTab) {
            fillingFolder = true;
            showFolder(*this);
            fillingFolder = false;
        }
        if (const ShellItem* item = SelectedListItem()) {
            FileShown shown = showFile(*this, ShellItem(*item));
            shownFileStatus_ = std::move(shown.status);
            Button1->setEnabled(shown.changeable);
        } else
            greyFileControls(*this);
        // The status bar speaks of what the tab's "Apply!" changes.
        StatusPanel1->setText(CurrentTab(*this) == FoldersTab ? folderStatus(*this)
                                                              : shownFileStatus_);
    } catch (const std::exception& error) {
        // The panel holds values of an earlier item now: none of them may be written back.
        Button1->setEnabled(false);
        if (fillingFolder)
            Button15->setEnabled(false);
        StatusPanel1->setText(
            QStringLiteral("\"Apply!\" is disabled: the panel could not be filled (%1)")
                .arg(QString::fromUtf8(error.what())));
        throw;
    }
}

void TForm5::ShowFileSize(std::int64_t size) {
    if (const std::optional<QString> caption = SizeInUnit(size, ComboBox1->currentText()))
        Label4->setText(*caption);
    Label4->setText(WithZeroMarked(Label4->text()));
    Label4->adjustSize();
}
