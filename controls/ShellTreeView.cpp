#include "controls/ShellTreeView.h"

#include "controls/AutoRefresh.h"
#include "controls/ShellTreeModel.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>

namespace {

const QKeyCombination changeTimesKey(Qt::ControlModifier, Qt::Key_T);

} // namespace

TShellTreeView::TShellTreeView(QWidget* parent)
    : QTreeView(parent), model_(new ShellTreeModel(this)),
      autoRefresh_(new AutoRefresh(
          this, [this] { refreshSelectedNode(); }, [this] { return state() == EditingState; })) {
    setHeaderHidden(true);
    setIndentation(19);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setModel(model_);
    // The desktop starts expanded and selected, watched from before anything reads it, so
    // nothing that changes meanwhile is missed. Expanding or selecting a node later reads it
    // again, which here would only repeat the first read (the list's, or the tree's own).
    const QModelIndex desktop = model_->desktopIndex();
    autoRefresh_->watch(model_->entry(desktop).item.path);
    expand(desktop);
    setCurrentIndex(desktop);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TShellTreeView::selectionMoved);
    connect(model_, &ShellTreeModel::renamed, this, [this](const QModelIndex& renamed) {
        const QModelIndex selected = selectionModel()->currentIndex();
        for (QModelIndex at = selected; at.isValid(); at = at.parent()) {
            if (at == renamed) {
                selectionMoved();
                return;
            }
        }
    });
    connect(this, &QTreeView::expanded, model_, &ShellTreeModel::rereadChildren);
    // Qt repaints only the caption of a changed node, not the expand button that a folder made
    // or removed outside shows or hides beside it.
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                for (int row = first.row(); row <= last.row(); ++row) {
                    const QRect caption = visualRect(first.siblingAtRow(row));
                    viewport()->update(0, caption.top(), viewport()->width(), caption.height());
                }
            });
}

const ShellItem* TShellTreeView::selectedItem() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : &model_->entry(selected.first()).item;
}

void TShellTreeView::selectParent() {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (!selected.isEmpty() && selected.first().parent().isValid())
        setCurrentIndex(selected.first().parent());
}

bool TShellTreeView::selectFolder(const NativePath& path) {
    const QModelIndex node = model_->indexOfFolder(path);
    if (!node.isValid())
        return false;
    for (QModelIndex above = node.parent(); above.isValid(); above = above.parent())
        expand(above);
    setCurrentIndex(node);
    scrollTo(node);
    return true;
}

void TShellTreeView::setAutoRefresh(bool on) {
    const ShellItem* folder = selectedItem();
    autoRefresh_->watch(on && folder ? folder->path : NativePath());
}

bool TShellTreeView::takesSubFoldersOf(const ShellItem& folder) {
    const ShellItem* selected = selectedItem();
    if (!selected || !folder.hasPath() || selected->path != folder.path)
        return false;
    setAutoRefresh(true);
    return true;
}

void TShellTreeView::takeSubFolders(const ShellItem& folder, std::vector<SubFolder>&& subFolders,
                                    bool whole) {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty() || !folder.hasPath() || selectedItem()->path != folder.path)
        return;
    ++handOvers_;
    if (whole)
        model_->takeSubFolders(selected.first(), std::move(subFolders));
    else
        rereadSelectedNode();
}

void TShellTreeView::selectionMoved() {
    // Only the selected folder is watched: what changed in the others since they were read
    // is taken in when the user comes to them. The list that shows the folder reads it
    // anyway; the tree reads it only when the list did not.
    setAutoRefresh(true);
    const int handOvers = handOvers_;
    if (const ShellItem* folder = selectedItem())
        emit folderSelected(*folder);
    if (handOvers == handOvers_)
        rereadSelectedNode();
    if (!pressing_)
        emit selectedFolderChanged();
}

void TShellTreeView::refreshSelectedNode() {
    const ShellItem* folder = selectedItem();
    if (!folder || !readSubFolders_ || !readSubFolders_(*folder))
        rereadSelectedNode();
}

void TShellTreeView::rereadSelectedNode() {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (!selected.isEmpty())
        model_->rereadChildren(selected.first());
}

void TShellTreeView::mousePressEvent(QMouseEvent* event) {
    emit pressStarting();
    // A right-click names a folder for its menu; the selection stays where it is.
    if (event->button() != Qt::RightButton) {
        pressing_ = true;
        const auto pressEnds = qScopeGuard([this] { pressing_ = false; });
        QTreeView::mousePressEvent(event);
    }
    emit mouseDown(event->button());
}

void TShellTreeView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    const bool endsDoubleClick = std::exchange(releaseEndsDoubleClick_, false);
    if (event->button() == Qt::LeftButton && !endsDoubleClick &&
        viewport()->rect().contains(event->position().toPoint()))
        emit click();
}

void TShellTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt has delivered the second press already, with its mouseDown; this expands or collapses.
    QTreeView::mouseDoubleClickEvent(event);
    releaseEndsDoubleClick_ = true;
    emit dblClick();
}

void TShellTreeView::keyPressEvent(QKeyEvent* event) {
    // Keys the caption editor leaves over are the editor's, not the tree's.
    if (state() == EditingState) {
        QTreeView::keyPressEvent(event);
        return;
    }
    if (event->keyCombination() == changeTimesKey) {
        if (const ShellItem* folder = selectedItem()) {
            // A copy: the node may change while the dialog is open.
            const ShellItem shown = *folder;
            emit changeTimesRequested(shown);
        }
        return;
    }
    int key = event->key();
    emit keyDown(key);
    if (key == 0)
        return;
    QTreeView::keyPressEvent(event);
}

void TShellTreeView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex at = indexAt(event->pos());
    if (!at.isValid())
        return;
    // A copy: the node may change while the menu is open.
    const ShellItem folder = model_->entry(at).item;
    QMenu menu(this);
    menu.setAccessibleName(QStringLiteral("Folder menu"));
    QAction* open = menu.addAction(QStringLiteral("Open"));
    QAction* properties = menu.addAction(QStringLiteral("Properties"));
    menu.addSeparator();
    QAction* changeTimes = menu.addAction(QStringLiteral("Change Times..."));
    changeTimes->setShortcut(changeTimesKey);
    // A place without a path of its own is nothing the file manager could open.
    for (QAction* action : {open, properties, changeTimes})
        action->setEnabled(folder.hasPath());
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == open)
        emit openRequested(folder);
    else if (chosen == properties)
        emit propertiesRequested(folder);
    else if (chosen == changeTimes)
        emit changeTimesRequested(folder);
}

bool TShellTreeView::event(QEvent* event) {
    // Ctrl+T is the window's "Change Times..." for the list's files, except in the tree, where
    // it is the selected folder's.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->keyCombination() == changeTimesKey &&
        state() != EditingState) {
        event->accept();
        return true;
    }
    return QTreeView::event(event);
}
