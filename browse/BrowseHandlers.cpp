// The handlers of the folder tree, the file list, the filter box and the list's menu, and the
// queries that tell the other subsystems what is selected.
#include "app/Controls.h"
#include "app/TForm5.h"
#include "browse/FileTypeFilter.h"
#include "browse/FilterComboBox.h"
#include "browse/NativeNames.h"
#include "browse/ShellListModel.h"
#include "browse/ShellListView.h"
#include "browse/ShellTreeView.h"
#include "services/shell/Shell.h"

#include <QAction>

namespace {

// The size at which the folder panel shows a large icon.
constexpr int largeIconSize = 32;

} // namespace

void TForm5::rereadListAfterTreeMouse() {
    // A click reads the list as the tree's selection moves; reading it again within the same
    // click, with nothing come or gone meanwhile, would give the same rows.
    if (!ShellListView1->readSincePress())
        RereadList();
}

void TForm5::showTreeFolderIcon() {
    const ShellItem* folder = TreeFolder();
    Image3->setIcon(folder && folder->hasPath() ? ShellIconOf(folder->path, false) : QIcon(),
                    largeIconSize);
}

void TForm5::DirectoryListBox1Click() {
    rereadListAfterTreeMouse();
    showTreeFolderIcon();
    update();
}

void TForm5::DirectoryListBox1MouseDown(Qt::MouseButton) {
    rereadListAfterTreeMouse();
    update();
}

void TForm5::DirectoryListBox1DblClick() {
    showTreeFolderIcon();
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

void TForm5::DirectoryListBox1GetImageIndex() {}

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
    if (FilterComboBox1->currentIndex() == 0) {
        CanAdd = true;
        return;
    }
    // An item without a path is judged by its name; it is never read through that name.
    FilterByCategory(FilterComboBox1->mask(),
                     AFolder.hasPath() ? AFolder.path : NativePathOf(AFolder.displayName), CanAdd);
}

void TForm5::FilterComboBox1Change() {
    RereadList();
    update();
}

void TForm5::PopupMenu1Popup() {
    const bool selected = SelectedListItem() != nullptr;
    Open1->setEnabled(selected);
    Properties1->setEnabled(selected);
}

void TForm5::Refresh1Click() {
    RereadList();
}

void TForm5::Open1Click() {
    if (const ShellItem* item = SelectedListItem())
        OpenWithAssociatedProgram(this, TextOf(item->path));
}

void TForm5::Properties1Click() {
    if (const ShellItem* item = SelectedListItem())
        ShowPropertiesOrTell(this, TextOf(item->path));
}

void TForm5::Button3Click() {
    SelectEveryItem();
    update();
}

void TForm5::Edit1KeyDown(int& key) {
    // The folder's name is shown, never typed over.
    key = 0;
}

const ShellItem* TForm5::TreeFolder() const {
    return DirectoryListBox1->selectedItem();
}

const ShellItem* TForm5::SelectedListItem() const {
    const int row = ShellListView1->lowestSelectedRow();
    return row < 0 ? nullptr : &ShellListView1->shellModel()->item(row);
}

int TForm5::SelectedCount() const {
    return static_cast<int>(ShellListView1->selectedRows().size());
}

std::vector<NativePath> TForm5::SelectedFilePaths() const {
    std::vector<NativePath> paths;
    for (const int row : ShellListView1->selectedRows()) {
        const ShellItem& item = ShellListView1->shellModel()->item(row);
        if (!item.isFolder)
            paths.push_back(item.path);
    }
    return paths;
}

void TForm5::RereadList(const NativePath& reselect) {
    if (reselect.empty())
        ShellListView1->reread();
    else
        ShellListView1->rereadSelecting(reselect);
}

void TForm5::SelectEveryItem() {
    ShellListView1->selectEveryRow();
}
