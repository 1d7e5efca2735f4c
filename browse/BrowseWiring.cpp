// The events of the folder tree, the file list, the filter box and the list's menu, each connected
// to the handler that answers it.
#include "app/TForm5.h"

#include "app/ControlRoles.h"
#include "browse/BrowseActions.h"
#include "browse/DropToShow.h"
#include "browse/InPlaceRename.h"
#include "controls/FilterComboBox.h"
#include "controls/ShellListModel.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeModel.h"
#include "controls/ShellTreeView.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

void TForm5::wireBrowsing() {
    // The folder tree.
    connect(DirectoryListBox1, &TShellTreeView::click, this,
            guarded(&TForm5::DirectoryListBox1Click));
    connect(DirectoryListBox1, &TShellTreeView::mouseDown, this,
            guarded(&TForm5::DirectoryListBox1MouseDown));
    connect(DirectoryListBox1, &TShellTreeView::dblClick, this,
            guarded(&TForm5::DirectoryListBox1DblClick));
    connect(DirectoryListBox1, &TShellTreeView::keyDown, this,
            guarded(&TForm5::DirectoryListBox1KeyDown));
    connect(DirectoryListBox1, &QTreeView::collapsed, this,
            guarded(&TForm5::DirectoryListBox1Collapsed));
    connect(DirectoryListBox1, &QTreeView::expanded, this,
            guarded(&TForm5::DirectoryListBox1Expanded));
    // The panel names the folder that its "Apply!" changes, however the tree came to it.
    connect(DirectoryListBox1, &TShellTreeView::selectedFolderChanged, this,
            guarded(&TForm5::update));
    connect(DirectoryListBox1, &TShellTreeView::openRequested, this, guarded(&OpenTreeFolder));
    connect(DirectoryListBox1, &TShellTreeView::propertiesRequested, this,
            guarded(&ShowTreeFolderProperties));
    connect(DirectoryListBox1, &TShellTreeView::changeTimesRequested, this,
            guarded(&TForm5::DirectoryListBox1ChangeTimes));

    // Captions edited in the tree and the list rename their entries.
    const ItemRenamer renamer = [this](const ShellItem& item, const QString& newName) {
        return RenameInPlace(*this, item, newName);
    };
    const WindowControls window = WindowControlsOf(*this);
    window.folderTree->shellModel()->renamer = renamer;
    window.fileList->shellModel()->renamer = renamer;

    // The file list; it follows the tree on its own.
    window.fileList->followTree(*window.folderTree);
    ShellListView1->onAddFolder = [this](const ShellItem& item, bool& canAdd) {
        runHandler([&] { ShellListView1AddFolder(ShellListView1, item, canAdd); });
    };
    connect(ShellListView1, &TShellListView::click, this, guarded(&TForm5::ShellListView1Click));
    connect(ShellListView1, &TShellListView::change, this, guarded(&TForm5::ShellListView1Change));
    connect(ShellListView1, &TShellListView::keyDown, this,
            guarded(&TForm5::ShellListView1KeyDown));
    connect(ShellListView1, &TShellListView::openRequested, this, guarded(&TForm5::Open1Click));
    connect(ShellListView1, &TShellListView::propertiesRequested, this,
            guarded(&TForm5::Properties1Click));
    connect(ShellListView1, &TShellListView::parentRequested, this, guarded(&ShowParentFolder));
    connect(ShellListView1, &TShellListView::readFailed, this, guarded(&ShowListUnreadable));
    connect(ShellListView1, &TShellListView::readRecovered, this, guarded(&ShowListReadable));
    connect(ShellListView1, &QWidget::customContextMenuRequested, this, [window](const QPoint& at) {
        window.listMenu.menu->popup(window.fileList->viewport()->mapToGlobal(at));
    });
    connect(FilterComboBox1, &QComboBox::activated, this, guarded(&TForm5::FilterComboBox1Change));
    connect(PopupMenu1, &QMenu::aboutToShow, this, guarded(&TForm5::PopupMenu1Popup));
    connect(Refresh1, &QAction::triggered, this, guarded(&TForm5::Refresh1Click));
    connect(Open1, &QAction::triggered, this, guarded(&TForm5::Open1Click));
    connect(Properties1, &QAction::triggered, this, guarded(&TForm5::Properties1Click));
    // Ctrl+T works whenever files are selected, not only once the menu has been shown.
    connect(ShellListView1, &TShellListView::change, this, guarded(&TForm5::PopupMenu1Popup));
    connect(Button3, &QPushButton::clicked, this, guarded(&TForm5::Button3Click));
    ShowDropsOn(*this);
}
