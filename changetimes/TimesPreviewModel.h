// The preview of "Change Times": each entry's chosen stamps before and after, or why it will be
// skipped (and, taken from the name, the part of it that was read). Only the rows shown are read
// and worked out, and only the last few kept, so that it appears at once and follows the typing
// for any number of entries.
#pragma once

#include "changes/FileEdits.h"
#include "services/NameDate.h"
#include "services/TimeChange.h"

#include <QAbstractTableModel>

#include <unordered_map>
#include <vector>

// Where the entry's match is: the entry of the same path, relative to the folder the change
// started from, in the rule's folder of matching files.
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
    // Shows what `rule` makes of every file; a folder takes the newest of its contents instead
    // when `foldersFromNewestInside`.
    void setRule(const TimeRule& rule, bool foldersFromNewestInside = false);
    // How many files have been read for the preview so far.
    std::size_t filesRead() const { return filesRead_; }

    // Rows for entries found later, and for entries that will not be changed, with why; those
    // are shown after the others.
    void clear();
    // `coming` of them: these and those that will follow, to make room once.
    void addEntries(std::vector<ShownEntry>&& entries, std::size_t coming = 0);
    void addSkipped(const QString& name, const QString& why);
    // The entries that will not be changed: each one's name and why.
    const std::vector<std::pair<QString, QString>>& skipped() const { return skipped_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        StampTimes times;
        QString unreadable;
        bool takenRead = false;
        DateTaken taken;
        // Read for the folder of matching files of this generation of the rule.
        std::size_t matchedFor = 0;
        OtherTimes matched;
    };
    const Row& rowAt(int row) const;
    QVariant skippedData(std::size_t at, int column) const;
    // The note column of a row whose new times are `after`; `named` is what its name gave, when
    // the times come from the name.
    QVariant noteOf(const TimesAfter& after, const NameDate* named) const;
    // A stamp's column as it is, or as the change leaves it.
    QVariant stampText(const StampTimes& times, const TimesAfter& after, StampKind stamp,
                       bool afterColumn) const;

    std::vector<ShownEntry> entries_;
    std::vector<std::pair<QString, QString>> skipped_;
    TimeRule rule_;
    bool foldersFromNewestInside_ = false;
    // Counts the folders of matching files the rule has named, so that a row knows its match is
    // of an earlier one.
    std::size_t matchingGeneration_ = 1;
    mutable std::unordered_map<std::size_t, Row> rows_;
    mutable std::size_t filesRead_ = 0;
};
