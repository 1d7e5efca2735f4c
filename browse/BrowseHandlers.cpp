// The handlers of the folder tree, the file list, the filter box and the list's menu, and the
// queries that tell the other subsystems what is selected.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "browse/FileTypeFilter.h"
#include "controls/Controls.h"
#include "controls/FilterComboBox.h"
#include "controls/MessageBoxes.h"
#include "controls/ShellListModel.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"
#include "services/shell/PathText.h"
#include "services/shell/Shell.h"

#include <QAction>

namespace {

// The size at which the folder panel shows a large icon.
constexpr int largeIconSize = 32;

// The re-read that the tree's mouse handlers make.
void rereadListAfterTreeMouse(TForm5& form) {
    // A click reads the list as the tree's selection moves; reading it again within the same
    // click, with nothing come or gone meanwhile, would give the same rows.
    if (!WindowControlsOf(form).fileList->readSincePress())
        form.RereadList();
}

// Puts the large icon of the tree's folder into the folder panel.
void showTreeFolderIcon(TForm5& form) {
    const ShellItem* folder = form.TreeFolder();
    FolderPanelOf(form).icon->setIcon(
        folder && folder->hasPath() ? ShellFolderIconOf(folder->path, false) : QIcon(),
        largeIconSize);
}

} // namespace

void TForm5::DirectoryListBox1Click() {
    rereadListAfterTreeMouse(*this);
    showTreeFolderIcon(*this);
    update();
}

void TForm5::DirectoryListBox1MouseDown(Qt::MouseButton) {
    rereadListAfterTreeMouse(*this);
    update();
}

void TForm5::DirectoryListBox1DblClick() {
    showTreeFolderIcon(*this);
    update();
}

void TForm5::DirectoryListBox1KeyDown(int&) {
    update();
}

void TForm5::DirectoryListBox1Collapsed() {
    update();
}

void TForm5::DirectoryListBox1Expanded() {
    update();
}

void TForm5::ShellListView1Click() {
    update();
}

void TForm5::ShellListView1Change() {
    update();
}

void TForm5::ShellListView1KeyDown(int&) {
    update();
}

void TForm5::ShellListView1AddFolder(QObject*, const ShellItem& AFolder, bool& CanAdd) {
    const TFilterComboBox& filter = *WindowControlsOf(*this).fileTypeFilter;
    if (filter.currentIndex() == 0) {
        CanAdd = true;
        return;
    }
    // An item without a path is judged by its name; it is never read through that name.
    FilterByCategory(filter.selectedMask(),
                     AFolder.hasPath() ? AFolder.path : NativePathOf(AFolder.displayName), CanAdd);
}

void TForm5::FilterComboBox1Change() {
    RereadList();
    update();
}

void TForm5::PopupMenu1Popup() {
    const bool selected = SelectedListItem() != nullptr;
    const ListMenu menu = WindowControlsOf(*this).listMenu;
    menu.open->setEnabled(selected);
    menu.properties->setEnabled(selected);
    menu.changeTimes->setEnabled(selected);
}

void TForm5::Refresh1Click() {
    RereadList();
}

void TForm5::Open1Click() {
    if (const ShellItem* item = SelectedListItem())
        OpenOrTell(this, TextOf(item->path));
}

void TForm5::Properties1Click() {
    if (const ShellItem* item = SelectedListItem())
        ShowPropertiesOrTell(this, TextOf(item->path));
}

// The file panel's "Select All Files".
void TForm5::Button3Click() {
    SelectEveryItem();
    update();
}

const ShellItem* TForm5::TreeFolder() const {
    return WindowControlsOf(*this).folderTree->selectedItem();
}

const ShellItem* TForm5::SelectedListItem() const {
    const TShellListView& list = *WindowControlsOf(*this).fileList;
    const int row = list.lowestSelectedRow();
    return row < 0 ? nullptr : &list.shellModel()->item(row);
}

int TForm5::SelectedCount() const {
    return static_cast<int>(WindowControlsOf(*this).fileList->selectedRows().size());
}

std::vector<const ShellItem*> TForm5::SelectedFileItems() const {
    std::vector<const ShellItem*> items;
    const TShellListView& list = *WindowControlsOf(*this).fileList;
    for (const int row : list.selectedRows())
        if (const ShellItem& item = list.shellModel()->item(row); !item.isFolder)
            items.push_back(&item);
    return items;
}

std::vector<NativePath> TForm5::SelectedFilePaths() const {
    std::vector<NativePath> paths;
    for (const ShellItem* item : SelectedFileItems())
        paths.push_back(item->path);
    return paths;
}

void TForm5::RereadList(const NativePath& reselect) {
    if (reselect.empty())
        WindowControlsOf(*this).fileList->reread();
    else
        WindowControlsOf(*this).fileList->rereadSelecting(reselect);
}

void TForm5::SelectEveryItem() {
    WindowControlsOf(*this).fileList->selectEveryRow();
}
