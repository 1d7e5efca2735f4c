// The folders of the namespace as a tree whose nodes read their sub-folders when first expanded.
#pragma once

#include "controls/ShellNamespace.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>
#include <vector>

class ShellTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ShellTreeModel(QObject* parent);
    ~ShellTreeModel() override;

    QModelIndex desktopIndex() const;
    const NamespaceEntry& entry(const QModelIndex& index) const;
    // Reads the sub-folders of a node again: vanished ones go, new ones come in at their
    // place, and those that stay keep their own nodes (and their expansion). A node not read
    // yet only has its expand button shown or hidden.
    void rereadChildren(const QModelIndex& index);
    // The node of the folder at `path`, reached as the user would from the desktop (through
    // "Computer" for a folder outside the desktop and the home folder); each folder on the way
    // is read as it is now. Invalid when the tree has no such folder.
    QModelIndex indexOfFolder(const NativePath& path);
    // Gives a node the sub-folders its folder was just found to hold: a node not read yet
    // shows them, one read before takes them in as rereadChildren() does.
    void takeSubFolders(const QModelIndex& index, std::vector<SubFolder>&& subFolders);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Renames an entry whose caption was edited.
    ItemRenamer renamer;

signals:
    // A folder was renamed in place; every node inside it has its new path.
    void renamed(const QModelIndex& index);

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(Node* node) const;
    void moveToSortedPlace(Node* node);
    void showChildren(const QModelIndex& parent, std::vector<NamespaceEntry>&& found);
    void takeInChildren(const QModelIndex& index, std::vector<NamespaceEntry>&& found);

    std::unique_ptr<Node> root_;
};
