// The preview of "Change Times": each selected file's chosen stamps before and after, or why it
// will be skipped (and, taken from the name, the part of it that was read). Only the rows shown are
// read and worked out, so that it appears at once and follows the typing for any number of files.
#pragma once

#include "apply/FileEdits.h"
#include "services/NameDate.h"
#include "services/TimeChange.h"

#include <QAbstractTableModel>

#include <vector>

// Where the file's match is: the entry of the same name in the rule's folder of matching files.
NativePath MatchOf(const TimeRule& rule, const ShownEntry& entry);

// The date and time in the file's name, the time of day of a date alone as the rule says.
NameDate DateInNameOf(const TimeRule& rule, const ShownEntry& entry);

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
        // Read for the folder of matching files of this generation of the rule.
        std::size_t matchedFor = 0;
        OtherTimes matched;
    };
    const Row& rowAt(int row) const;

    std::vector<ShownEntry> entries_;
    TimeRule rule_;
    // Counts the folders of matching files the rule has named, so that a row knows its match is
    // of an earlier one.
    std::size_t matchingGeneration_ = 1;
    mutable std::vector<Row> rows_;
    mutable std::size_t filesRead_ = 0;
};
