// update: the properties panel follows the tree's folder, the list's selection and the tab.
#include "app/TForm5.h"

#include "app/ControlRoles.h"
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

// Empty when no folder is selected and also when the selected one is virtual.
NativePath treePath(const TForm5& form) {
    const ShellItem* folder = form.TreeFolder();
    return folder ? folder->path : NativePath();
}

void followTreePath(TForm5& f) {
    const FolderPanel folder = FolderPanelOf(f);
    const TimeControls& times = folder.times;
    const AttributeControls& attributes = folder.attributes;
    if (!treePath(f).empty()) {
        setEnabled({folder.nameCaption, folder.iconCaption, folder.note, folder.apply,
                    folder.properties, attributes.normal, attributes.readOnly, attributes.system,
                    attributes.hidden, folder.name},
                   true);
        return;
    }
    setEnabled({times.created.date, times.created.time, times.accessed.date, times.accessed.time,
                times.modified.date, times.modified.time, folder.nameCaption, folder.iconCaption,
                folder.note, folder.useCurrent.created, folder.useCurrent.accessed,
                folder.useCurrent.modified, folder.apply, folder.properties, attributes.normal,
                attributes.readOnly, attributes.system, attributes.hidden, folder.name},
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
        // Set on each pass, so the size handed back belongs to the icon returned. When neither
        // icon exists, the caller gets a null icon and the small size.
        size = ShellIconSize(small);
        if (QIcon icon = ShellFolderIconOf(path, small); !icon.isNull())
            return icon;
    }
    return QIcon();
}

QIcon treeIcon(const TForm5& f) {
    const QModelIndexList selected =
        WindowControlsOf(f).folderTree->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QIcon() : selected.first().data(Qt::DecorationRole).value<QIcon>();
}

void showFolder(TForm5& f) {
    const FolderPanel panel = FolderPanelOf(f);
    const ShellItem* folder = f.TreeFolder();
    if (!folder) {
        // No folder is selected (yet, or any more): the panel names none.
        panel.name->clear();
        f.SetShownFolderState(std::nullopt);
        return;
    }
    const ShellItem shown = *folder;
    // A virtual folder has no path to hand to the file services: it shows the tree's icon.
    const bool hasPath = shown.hasPath();
    int iconSize = ShellIconSize(false);
    const QIcon icon = hasPath ? folderIcon(shown.path, iconSize) : treeIcon(f);
    panel.icon->setIcon(icon, iconSize);
    panel.name->setText(shown.displayName);
    // Read before the values shown, so that any change while they are read is seen as one.
    EntryState folderState;
    std::error_code readError;
    f.SetShownFolderState(std::nullopt);
    if (hasPath && ReadEntryState(shown.path, folderState, readError))
        f.SetShownFolderState(std::move(folderState));
    const TDateTime created = hasPath ? FolderCreatedTime(shown.path) : 0;
    const TDateTime accessed = hasPath ? FolderAccessedTime(shown.path) : 0;
    const TDateTime modified = hasPath ? FolderModifiedTime(shown.path) : 0;
    showFolderTime(panel.times.created, created);
    showFolderTime(panel.times.accessed, accessed);
    showFolderTime(panel.times.modified, modified);
    const AttributeState state =
        AttributeStateOf(hasPath ? ReadAttributes(shown.path) : attr::Invalid);
    ShowAttributeState(panel.attributes, state);
    if (!state.readable || (f.ShownFolderState() && f.ShownFolderState()->unchangeable))
        panel.apply->setEnabled(false);
}

void greyFileControls(TForm5& f) {
    const FilePanel file = FilePanelOf(f);
    const TimeControls& times = file.times;
    const AttributeControls& attributes = file.attributes;
    file.heading->setText(QStringLiteral("Please Select A File From The List"));
    setEnabled({file.frame,
                file.nameCaption,
                file.extensionCaption,
                file.iconCaption,
                file.icon,
                file.saveIcon,
                file.selectAll,
                file.apply,
                file.open,
                file.properties,
                file.timeGroups.created,
                file.timeGroups.accessed,
                file.timeGroups.modified,
                file.attributeGroup,
                times.created.time,
                times.accessed.time,
                times.modified.time,
                times.created.date,
                times.accessed.date,
                times.modified.date,
                file.useCurrent.created,
                file.useCurrent.accessed,
                file.useCurrent.modified,
                attributes.readOnly,
                attributes.normal,
                attributes.hidden,
                attributes.system,
                file.dot,
                file.sizeCaption,
                file.size,
                file.sizeUnit},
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
    const FilePanel file = FilePanelOf(f);
    const TimeControls& times = file.times;
    // "Apply!" waits until every value shown has been read.
    setEnabled({file.sizeUnit,
                file.sizeCaption,
                file.size,
                file.frame,
                file.nameCaption,
                file.extensionCaption,
                file.open,
                file.properties,
                file.timeGroups.created,
                file.timeGroups.accessed,
                file.timeGroups.modified,
                file.attributeGroup,
                times.created.time,
                times.accessed.time,
                times.modified.time,
                times.created.date,
                times.accessed.date,
                times.modified.date,
                file.useCurrent.created,
                file.useCurrent.accessed,
                file.selectAll,
                file.useCurrent.modified,
                file.attributes.normal,
                file.dot},
               true);
    file.apply->setEnabled(false);
    const QString path = TextOf(item.path);
    const PanelTab tab = CurrentTab(f);
    if (tab == SingleFileTab) {
        file.heading->setText(NameOf(item.path) + QStringLiteral(" Properties"));
        setEnabled({file.icon, file.iconCaption, file.saveIcon}, true);
    } else if (tab == MultipleFilesTab) {
        setEnabled({file.icon, file.iconCaption, file.saveIcon}, false);
        file.icon->setBitmap(WindowControlsOf(f).placeholder->bitmap());
        file.heading->setText(selectionCountText(f.SelectedCount()));
    }
    const FileNameParts parts = SplitFileName(item.path);
    file.name->setText(parts.name);
    file.extension->setText(parts.extension);
    if (tab == SingleFileTab)
        file.icon->setIcon(ShellIconOf(item.path, false), ShellIconSize(false));

    // One look at the file gives every value shown.
    EntryState state;
    std::error_code readError;
    const bool timesRead =
        ReadEntryState(item.path, state, readError) && state.kind != EntryKind::Folder;
    f.SetShownFileState(timesRead ? std::optional(state) : std::nullopt);
    const bool createdRead = timesRead && state.created;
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
    ShowAttributeState(file.attributes, attributes);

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
    if (FolderPanelOf(f).apply->isEnabled())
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
    // Whether the control has the focus is recorded at construction, so the object must exist
    // before the control is first disabled. It asks the window for its focus widget, which is
    // remembered even while another window is active.
    explicit FocusKept(QWidget* control)
        : control_(control), had_(control->window()->focusWidget() == control) {}
    ~FocusKept() {
        // Runs on every way out of the scope, exceptions included. A button left disabled does not
        // get the focus back.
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
    const FilePanel file = FilePanelOf(*this);
    QLabel* const status = WindowControlsOf(*this).status;
    const FocusKept applyFocus(file.apply);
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
            file.apply->setEnabled(shown.changeable);
        } else
            greyFileControls(*this);
        // The status bar speaks of what the tab's "Apply!" changes.
        status->setText(CurrentTab(*this) == FoldersTab ? folderStatus(*this) : shownFileStatus_);
    } catch (const std::exception& error) {
        // The panel holds values of an earlier item now: none of them may be written back.
        file.apply->setEnabled(false);
        if (fillingFolder)
            FolderPanelOf(*this).apply->setEnabled(false);
        status->setText(QStringLiteral("\"Apply!\" is disabled: the panel could not be filled (%1)")
                            .arg(QString::fromUtf8(error.what())));
        throw;
    }
}

void TForm5::ShowFileSize(std::int64_t size) {
    const FilePanel file = FilePanelOf(*this);
    if (const std::optional<QString> caption = SizeInUnit(size, file.sizeUnit->currentText()))
        file.size->setText(*caption);
    file.size->setText(WithZeroMarked(file.size->text()));
    file.size->adjustSize();
}
