// The preview of "Change Times": each selected file's chosen stamps before and after, or why it
// will be skipped. Only the rows shown are read and worked out, so that it appears at once and
// follows the typing for any number of files.
#pragma once

#include "apply/FileEdits.h"
#include "services/TimeChange.h"

#include <QAbstractTableModel>

#include <vector>

class TimesPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        FileColumn,
        CreatedBefore,
        CreatedAfter,
        AccessedBefore,
        AccessedAfter,
        ModifiedBefore,
        ModifiedAfter,
        NoteColumn,
        ColumnCount
    };

    TimesPreviewModel(std::vector<ShownEntry> entries, QObject* parent = nullptr);

    const std::vector<ShownEntry>& entries() const { return entries_; }
    const TimeRule& rule() const { return rule_; }
    // Shows what `rule` makes of every file.
    void setRule(const TimeRule& rule);
    // How many files have been read for the preview so far.
    std::size_t filesRead() const { return filesRead_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        bool read = false;
        StampTimes times;
        QString unreadable;
        bool takenRead = false;
        DateTaken taken;
    };
    const Row& rowAt(int row) const;

    std::vector<ShownEntry> entries_;
    TimeRule rule_;
    mutable std::vector<Row> rows_;
    mutable std::size_t filesRead_ = 0;
};
