// The rows of the file list: one shell item each, in name order. A row's icon is looked up
// only when the row is drawn.
#pragma once

#include "controls/ShellItem.h"

#include <QAbstractListModel>
#include <QIcon>

#include <vector>

class ShellListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ShellListModel(QObject* parent) : QAbstractListModel(parent) {}

    // A read in two steps, so that a large folder is never held twice: beginRead() empties
    // the list and hands over the rows it held; endRead() lists the items read, sorted here,
    // and gives for each row the position in `items` of the item it shows. Nothing may ask
    // the list for rows in between.
    std::vector<ShellItem> beginRead();
    std::vector<std::size_t> endRead(std::vector<ShellItem> items);
    const ShellItem& item(int row) const { return items_[static_cast<std::size_t>(row)]; }
    // The row of the item with that path; -1 when it is not listed.
    int rowOf(const NativePath& path) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Renames an entry whose caption was edited.
    ItemRenamer renamer;

signals:
    // A row was renamed in place; the list re-reads to put it where its new name sorts.
    void renamed(const NativePath& path);

private:
    std::vector<ShellItem> items_;
    mutable std::vector<QIcon> icons_;
};
