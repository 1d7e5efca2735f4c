#include "changetimes/TimesPreviewModel.h"

#include "services/PhotoDate.h"
#include "services/shell/PathText.h"

namespace {

const StampKind stampOfColumn[] = {StampKind::Created,  StampKind::Created,  StampKind::Accessed,
                                   StampKind::Accessed, StampKind::Modified, StampKind::Modified};

bool chosen(const StampChoice& stamps, StampKind stamp) {
    return stamp == StampKind::Created    ? stamps.created
           : stamp == StampKind::Accessed ? stamps.accessed
                                          : stamps.modified;
}

std::optional<UtcMilliseconds> changedStamp(const EntryChange& change, StampKind stamp) {
    return stamp == StampKind::Created    ? change.created
           : stamp == StampKind::Accessed ? change.accessed
                                          : change.modified;
}

} // namespace

NativePath MatchOf(const TimeRule& rule, const ShownEntry& entry) {
    return ChildOf(rule.matchingFolder, FileNameOf(entry.path));
}

NameDate DateInNameOf(const TimeRule& rule, const ShownEntry& entry) {
    return DateInName(FileNameOf(entry.path), rule.dateOnly);
}

TimesPreviewModel::TimesPreviewModel(std::vector<ShownEntry> entries, QObject* parent)
    : QAbstractTableModel(parent), entries_(std::move(entries)), rows_(entries_.size()) {}

void TimesPreviewModel::setRule(const TimeRule& rule) {
    if (rule.matchingFolder != rule_.matchingFolder)
        ++matchingGeneration_;
    rule_ = rule;
    if (!entries_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int TimesPreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int TimesPreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

const TimesPreviewModel::Row& TimesPreviewModel::rowAt(int index) const {
    Row& row = rows_[static_cast<std::size_t>(index)];
    const ShownEntry& entry = entries_[static_cast<std::size_t>(index)];
    if (!row.read) {
        row.read = true;
        ++filesRead_;
        EntryState state;
        std::error_code error;
        if (ReadEntryState(entry.path, state, error))
            error = EntryChangedSince(entry.isFolder, entry.identity, state);
        if (error)
            row.unreadable =
                QStringLiteral("cannot be read: %1").arg(QString::fromStdString(error.message()));
        else
            row.times = StampTimesOf(state);
    }
    if (rule_.source == TimeSource::DateTaken && !row.takenRead && row.unreadable.isEmpty()) {
        row.takenRead = true;
        row.taken = ReadDateTaken(entry.path);
    }
    if (rule_.source == TimeSource::Matching && rule_.unusable.empty() &&
        row.matchedFor != matchingGeneration_ && row.unreadable.isEmpty()) {
        row.matchedFor = matchingGeneration_;
        row.matched = ReadMatchingTimes(MatchOf(rule_, entry));
    }
    return row;
}

QVariant TimesPreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const int column = index.column();
    if (column == FileColumn)
        return NameOf(entries_[static_cast<std::size_t>(index.row())].path);
    const ShownEntry& entry = entries_[static_cast<std::size_t>(index.row())];
    const Row& row = rowAt(index.row());
    if (!row.unreadable.isEmpty())
        return column == NoteColumn ? QVariant(row.unreadable) : QVariant();
    const bool afterColumn = column != NoteColumn && (column - CreatedBefore) % 2 == 1;
    // With no source to take them from, no file gets new times: the note says why.
    if (!rule_.unusable.empty() && (afterColumn || column == NoteColumn))
        return afterColumn ? QVariant() : QVariant(QString::fromStdString(rule_.unusable));
    const bool fromName = rule_.source == TimeSource::FileName;
    const NameDate named = fromName ? DateInNameOf(rule_, entry) : NameDate{};
    const TimesAfter after =
        NewTimes(rule_, row.times, fromName ? named.date : row.taken, row.matched);
    if (column == NoteColumn) {
        if (!after.skipped.empty())
            return QStringLiteral("skipped: %1").arg(QString::fromStdString(after.skipped));
        QStringList notes;
        if (fromName)
            notes << QStringLiteral("read \"%1\"").arg(TextOf(named.readPart));
        const EntryChange& change = after.change;
        if (rule_.stamps.any() && !change.created && !change.accessed && !change.modified)
            notes << QStringLiteral("unchanged");
        return notes.isEmpty() ? QVariant() : QVariant(notes.join(QStringLiteral(", ")));
    }
    const StampKind stamp = stampOfColumn[column - CreatedBefore];
    const std::optional<UtcMilliseconds> before = StampOf(row.times, stamp);
    if (!afterColumn)
        return before ? LocalTimeText(*before, true) : QStringLiteral("unknown");
    if (!chosen(rule_.stamps, stamp))
        return {};
    if (!after.skipped.empty())
        return QStringLiteral("-");
    const std::optional<UtcMilliseconds> changed = changedStamp(after.change, stamp);
    if (changed)
        return LocalTimeText(*changed, true);
    return before ? LocalTimeText(*before, true) : QStringLiteral("unknown");
}

QVariant TimesPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    static const char* const titles[] = {
        "File",           "Created",       "Created after",  "Last Accessed",
        "Accessed after", "Last Modified", "Modified after", "Note"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QString();
}
