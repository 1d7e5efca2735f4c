#include "controls/ShellTreeModel.h"

#include "controls/NaturalOrder.h"
#include "services/shell/PathText.h"
#include "services/shell/Shell.h"

#include <algorithm>

struct ShellTreeModel::Node {
    NamespaceEntry entry;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    bool childrenRead = false;
    mutable QIcon icon;

    int row() const {
        const auto& siblings = parent->children;
        const auto found =
            std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& sibling) { return sibling.get() == this; });
        return static_cast<int>(found - siblings.begin());
    }

    std::unique_ptr<Node> makeChild(NamespaceEntry childEntry) {
        auto child = std::make_unique<Node>();
        child->entry = std::move(childEntry);
        child->parent = this;
        return child;
    }

    // After a rename every path inside the folder starts with its new path.
    void replacePathPrefix(const NativePath& from, const NativePath& to) {
        for (auto& child : children) {
            child->entry.item.path = to + child->entry.item.path.substr(from.size());
            child->replacePathPrefix(from, to);
        }
    }
};

namespace {

bool sameEntry(const NamespaceEntry& a, const NamespaceEntry& b) {
    return a.kind == b.kind && a.item.path == b.item.path &&
           a.item.displayName() == b.item.displayName();
}

// True when `path` is `folder` or lies somewhere inside it.
bool holds(const NativePath& folder, const NativePath& path) {
    return path == folder || path.starts_with(ChildOf(folder, {}));
}

QIcon iconFor(const NamespaceEntry& entry) {
    if (!entry.item.hasPath())
        return QIcon::fromTheme(QStringLiteral("computer"));
    return ShellFolderIconOf(entry.item.path, true);
}

} // namespace

ShellTreeModel::ShellTreeModel(QObject* parent)
    : QAbstractItemModel(parent), root_(std::make_unique<Node>()) {
    root_->childrenRead = true;
    root_->children.push_back(root_->makeChild(DesktopEntry()));
}

ShellTreeModel::~ShellTreeModel() = default;

QModelIndex ShellTreeModel::desktopIndex() const {
    return index(0, 0);
}

const NamespaceEntry& ShellTreeModel::entry(const QModelIndex& index) const {
    return nodeOf(index)->entry;
}

ShellTreeModel::Node* ShellTreeModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

QModelIndex ShellTreeModel::indexOf(Node* node) const {
    return node == root_.get() ? QModelIndex() : createIndex(node->row(), 0, node);
}

QModelIndex ShellTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = nodeOf(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex ShellTreeModel::parent(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    return indexOf(nodeOf(index)->parent);
}

int ShellTreeModel::rowCount(const QModelIndex& parent) const {
    return static_cast<int>(nodeOf(parent)->children.size());
}

int ShellTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool ShellTreeModel::hasChildren(const QModelIndex& parent) const {
    const Node* node = nodeOf(parent);
    return node->childrenRead ? !node->children.empty() : node->entry.mayHaveSubFolders;
}

bool ShellTreeModel::canFetchMore(const QModelIndex& parent) const {
    return !nodeOf(parent)->childrenRead;
}

void ShellTreeModel::fetchMore(const QModelIndex& parent) {
    const Node* node = nodeOf(parent);
    if (node->childrenRead)
        return;
    std::error_code unreadable;
    showChildren(parent, ChildrenOf(node->entry, unreadable));
}

QModelIndex ShellTreeModel::indexOfFolder(const NativePath& path) {
    QModelIndex at = desktopIndex();
    while (entry(at).item.path != path) {
        if (canFetchMore(at))
            fetchMore(at);
        else
            rereadChildren(at);
        // The node that holds the path most closely; a place without a path of its own
        // ("Computer") holds the volumes that no other node leads to.
        QModelIndex next;
        QModelIndex place;
        std::size_t closest = 0;
        for (int row = 0; row < rowCount(at); ++row) {
            const QModelIndex child = index(row, 0, at);
            const NativePath& folder = entry(child).item.path;
            if (folder.empty() && !place.isValid())
                place = child;
            else if (!folder.empty() && holds(folder, path) && folder.size() > closest) {
                next = child;
                closest = folder.size();
            }
        }
        at = next.isValid() ? next : place;
        if (!at.isValid())
            return {};
    }
    return at;
}

void ShellTreeModel::takeSubFolders(const QModelIndex& index, std::vector<SubFolder>&& subFolders) {
    const Node* node = nodeOf(index);
    std::vector<NamespaceEntry> found = ChildrenOf(node->entry, std::move(subFolders));
    if (node->childrenRead)
        takeInChildren(index, std::move(found));
    else
        showChildren(index, std::move(found));
}

void ShellTreeModel::showChildren(const QModelIndex& parent, std::vector<NamespaceEntry>&& found) {
    Node* node = nodeOf(parent);
    node->childrenRead = true;
    if (found.empty()) {
        // No expand button any more: the folder has nothing to show.
        emit dataChanged(parent, parent);
        return;
    }
    beginInsertRows(parent, 0, static_cast<int>(found.size()) - 1);
    for (NamespaceEntry& child : found)
        node->children.push_back(node->makeChild(std::move(child)));
    endInsertRows();
}

void ShellTreeModel::rereadChildren(const QModelIndex& index) {
    Node* node = nodeOf(index);
    std::error_code unreadable;
    std::vector<NamespaceEntry> found = ChildrenOf(node->entry, unreadable);
    if (!node->childrenRead) {
        // Not read yet: only the expand button follows, a file coming or going leaves none.
        node->entry.mayHaveSubFolders = !found.empty();
        emit dataChanged(index, index);
        return;
    }
    takeInChildren(index, std::move(found));
}

void ShellTreeModel::takeInChildren(const QModelIndex& index, std::vector<NamespaceEntry>&& found) {
    Node* node = nodeOf(index);
    auto& children = node->children;
    for (int row = static_cast<int>(children.size()) - 1; row >= 0; --row) {
        const NamespaceEntry& old = children[static_cast<std::size_t>(row)]->entry;
        if (std::none_of(found.begin(), found.end(),
                         [&](const NamespaceEntry& now) { return sameEntry(now, old); })) {
            beginRemoveRows(index, row, row);
            children.erase(children.begin() + row);
            endRemoveRows();
        }
    }
    // Both lists are in name order, so what stays is in the order of what was found.
    for (std::size_t row = 0; row < found.size(); ++row) {
        if (row < children.size() && sameEntry(children[row]->entry, found[row]))
            continue;
        beginInsertRows(index, static_cast<int>(row), static_cast<int>(row));
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(row),
                        node->makeChild(std::move(found[row])));
        endInsertRows();
    }
}

QVariant ShellTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const Node* node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->entry.item.displayName();
    case Qt::DecorationRole:
        if (node->icon.isNull())
            node->icon = iconFor(node->entry);
        return node->icon;
    default:
        return {};
    }
}

QVariant ShellTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The tree shows no header, but a screen reader reads the column's name.
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Folders");
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags ShellTreeModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    if (index.isValid() && nodeOf(index)->entry.renamable())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ShellTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    Node* node = nodeOf(index);
    const QString newName = value.toString();
    if (!node->entry.renamable() || newName == node->entry.item.displayName() || !renamer)
        return false;
    const NativePath old = node->entry.item.path;
    const NativePath newPath = renamer(node->entry.item, newName);
    if (newPath.empty())
        return false;
    node->entry.item.path = newPath;
    node->entry.item.label = newName;
    node->replacePathPrefix(old, newPath);
    emit dataChanged(index, index);
    moveToSortedPlace(node);
    emit renamed(indexOf(node));
    return true;
}

void ShellTreeModel::moveToSortedPlace(Node* node) {
    auto& siblings = node->parent->children;
    const int from = node->row();
    // Places the namespace names itself stay in front; folders follow in name order.
    int to = 0;
    for (const auto& sibling : siblings) {
        if (sibling.get() != node &&
            (!sibling->entry.renamable() ||
             NaturalLess(sibling->entry.item.displayName(), node->entry.item.displayName())))
            ++to;
    }
    if (to == from)
        return;
    const QModelIndex parentIndex = indexOf(node->parent);
    beginMoveRows(parentIndex, from, from, parentIndex, to > from ? to + 1 : to);
    std::unique_ptr<Node> moving = std::move(siblings[static_cast<std::size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(moving));
    endMoveRows();
}
