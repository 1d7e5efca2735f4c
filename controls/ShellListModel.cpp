/*
 * Holds the sorted rows of a folder listing and serves their names and icons to a view. A reload
 * is a pair of calls: beginRead() opens the model reset and hands out the old items, and endRead()
 * sorts the new ones, stores them and closes the reset. icons_ runs parallel to items_ and is
 * filled as rows are drawn. Renames go through setData() to the renamer.
 */
#include "controls/ShellListModel.h"

#include "controls/NaturalOrder.h"
#include "services/shell/PathText.h"
#include "services/shell/Shell.h"

#include <algorithm>
#include <utility>

namespace {

// Puts the item at `from[k]` at position k, moving each item once.
void permute(std::vector<ShellItem>& items, const std::vector<std::size_t>& from) {
    // Follows each cycle of moves, holding its first item aside. With from = {2, 0, 1}, item 2
    // goes to 0, item 1 to 2, and the held item 0 to 1. `from` must name each position exactly
    // once, or a cycle might never close.
    std::vector<bool> placed(items.size(), false);
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (placed[start])
            continue;
        ShellItem first = std::move(items[start]);
        std::size_t at = start;
        while (from[at] != start) {
            items[at] = std::move(items[from[at]]);
            placed[at] = true;
            at = from[at];
        }
        items[at] = std::move(first);
        placed[at] = true;
    }
}

} // namespace

// The model has no rows from here until endRead(), which must follow to close the reset.
std::vector<ShellItem> ShellListModel::beginRead() {
    beginResetModel();
    icons_.clear();
    return std::exchange(items_, {});
}

std::vector<std::size_t> ShellListModel::endRead(std::vector<ShellItem> items) {
    // Folders come first.
    NaturalSorter sorter;
    std::size_t units = 0;
    // A name has no more UTF-16 code units than bytes.
    for (const ShellItem& item : items)
        units += item.label.isEmpty() ? item.path.size() - FileNameStart(item.path)
                                      : static_cast<std::size_t>(item.label.size());
    sorter.reserve(items.size(), units);
    // One string can serve all the items, as the sorter copies each name into its keys.
    QString name;
    for (const ShellItem& item : items)
        sorter.add(item.displayNameIn(name), item.isFolder ? 0 : 1);
    const std::vector<std::size_t> from = sorter.takeOrder();
    permute(items, from);
    items_ = std::move(items);
    // Sized before the reset ends, because views may then ask for rows at once and data() indexes
    // icons_ by row.
    icons_.assign(items_.size(), QIcon());
    endResetModel();
    // For each new row, the position its item had in the vector passed in.
    return from;
}

int ShellListModel::rowOf(const NativePath& path) const {
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [&](const ShellItem& item) { return item.path == path; });
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

int ShellListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant ShellListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const ShellItem& shown = item(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return shown.displayName();
    case Qt::DecorationRole: {
        QIcon& icon = icons_[static_cast<std::size_t>(index.row())];
        // An icon is fetched when its row is first asked for and then kept; one that comes back
        // null is asked for again.
        if (icon.isNull())
            icon = ShellIconOf(shown.path, true);
        return icon;
    }
    default:
        return {};
    }
}

Qt::ItemFlags ShellListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    // An item without a path has no entry on disk to rename.
    if (index.isValid() && item(index.row()).hasPath())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ShellListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    ShellItem& edited = items_[static_cast<std::size_t>(index.row())];
    const QString newName = value.toString();
    if (newName == edited.displayName() || !renamer)
        return false;
    // The row changes only after the rename succeeded, and it keeps its place until the next read.
    const NativePath newPath = renamer(edited, newName);
    if (newPath.empty())
        return false;
    edited.path = newPath;
    emit dataChanged(index, index);
    // Sent once the row holds the new path, so a listener can already find it with rowOf().
    emit renamed(newPath);
    return true;
}
