// The folder tree. It reports the mouse and key events the window's handlers hang on, tells
// the list which folder it selects, offers "Open", "Properties" and "Change Times..." on a
// right-click (the last also on Ctrl+T), and
// re-reads the sub-folders of its selected node when they change on disk.
#pragma once

#include "controls/ShellItem.h"
#include "services/FolderReader.h"

#include <QTreeView>

#include <functional>
#include <vector>

class AutoRefresh;
class ShellTreeModel;

class TShellTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TShellTreeView(QWidget* parent);

    ShellTreeModel* shellModel() const { return model_; }
    // The selected node's item; null when no node is selected.
    const ShellItem* selectedItem() const;
    // Selects the node above the selected one (the desktop has none).
    void selectParent();
    // Selects the node of the folder at `path`, expanding the nodes on the way to it; false
    // when the tree has no such folder.
    bool selectFolder(const NativePath& path);
    // Watches the selected node's folder afresh, or stops watching.
    void setAutoRefresh(bool on);
    // Where the selected node's folder is read anyway (the list that shows it): asked to read
    // the folder when the tree would, it gives the sub-folders through takeSubFolders() and
    // returns true, or returns false and the tree reads the folder itself.
    void readSubFoldersWith(std::function<bool(const ShellItem& folder)> read) {
        readSubFolders_ = std::move(read);
    }
    // Called before a pass over `folder` begins: true when the selected node is that folder,
    // which is then watched afresh, so that nothing that changes during the pass is missed.
    bool takesSubFoldersOf(const ShellItem& folder);
    // The sub-folders of `folder` from that pass, or, for a pass cut short (`whole` false),
    // nothing: the tree reads the folder itself.
    void takeSubFolders(const ShellItem& folder, std::vector<SubFolder>&& subFolders, bool whole);

signals:
    // A mouse button goes down over the tree, before the tree acts on it.
    void pressStarting();
    void mouseDown(Qt::MouseButton button);
    void click();
    void dblClick();
    // Raised before the tree acts on the key; a handler that sets the key to 0 discards it.
    void keyDown(int& key);
    // The selected node changed, or its folder was renamed: the list shows this folder.
    void folderSelected(const ShellItem& folder);
    // Follows folderSelected, and also comes when no node is left selected; raised for every
    // way the selection moves (keys, the caption editor, a rename, a change on disk) except a
    // mouse press, which reports mouseDown right after.
    void selectedFolderChanged();
    void openRequested(const ShellItem& folder);
    void propertiesRequested(const ShellItem& folder);
    // "Change Times..." of the menu, or Ctrl+T on the selected node.
    void changeTimesRequested(const ShellItem& folder);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void selectionMoved();
    void refreshSelectedNode();
    // Reads the selected node's sub-folders itself.
    void rereadSelectedNode();

    ShellTreeModel* model_;
    AutoRefresh* autoRefresh_;
    // The release that ends a double-click is no click.
    bool releaseEndsDoubleClick_ = false;
    bool pressing_ = false;
    std::function<bool(const ShellItem& folder)> readSubFolders_;
    // How many passes have handed the tree sub-folders.
    int handOvers_ = 0;
};
