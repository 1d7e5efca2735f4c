#include "changetimes/TimesPreviewModel.h"

#include "apply/ChangeReport.h"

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
    const NativePath relative = RelativePathOf(entry);
    return ChildOf(rule.matchingFolder, relative.empty() ? FileNameOf(entry.path) : relative);
}

NameDate DateInNameOf(const TimeRule& rule, const ShownEntry& entry) {
    return DateInName(FileNameOf(entry.path), rule.dateOnly);
}

// The rows read are kept up to this many: enough for any screen, never one per entry.
const std::size_t rowsKept = 4096;

TimesPreviewModel::TimesPreviewModel(std::vector<ShownEntry> entries, QObject* parent)
    : QAbstractTableModel(parent), entries_(std::move(entries)) {}

void TimesPreviewModel::setRule(const TimeRule& rule, bool foldersFromNewestInside) {
    if (rule.matchingFolder != rule_.matchingFolder)
        ++matchingGeneration_;
    rule_ = rule;
    foldersFromNewestInside_ = foldersFromNewestInside;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void TimesPreviewModel::clear() {
    beginResetModel();
    entries_.clear();
    skipped_.clear();
    rows_.clear();
    endResetModel();
}

void TimesPreviewModel::addEntries(std::vector<ShownEntry>&& entries, std::size_t coming) {
    if (entries.empty())
        return;
    const int first = static_cast<int>(entries_.size());
    beginInsertRows({}, first, first + static_cast<int>(entries.size()) - 1);
    // Grown once a level, with room for the folders that may join at the end: moving a million
    // entries would keep the dialog from answering for a while.
    const std::size_t needed = entries_.size() + std::max(coming, entries.size());
    if (entries_.capacity() < needed)
        entries_.reserve(needed + needed / 16);
    std::move(entries.begin(), entries.end(), std::back_inserter(entries_));
    endInsertRows();
}

void TimesPreviewModel::addSkipped(const QString& name, const QString& why) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    skipped_.emplace_back(name, why);
    endInsertRows();
}

int TimesPreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size() + skipped_.size());
}

int TimesPreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

const TimesPreviewModel::Row& TimesPreviewModel::rowAt(int index) const {
    const auto at = static_cast<std::size_t>(index);
    const ShownEntry& entry = entries_[at];
    if (rows_.size() >= rowsKept && !rows_.count(at))
        rows_.clear();
    const auto [found, added] = rows_.try_emplace(at);
    Row& row = found->second;
    if (added) {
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
        row.matched = ReadMatchingTimes(MatchOf(rule_, entry), entry.isFolder);
    }
    return row;
}

QVariant TimesPreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const int column = index.column();
    const auto at = static_cast<std::size_t>(index.row());
    if (at >= entries_.size())
        return skippedData(at - entries_.size(), column);
    const ShownEntry& entry = entries_[at];
    if (column == FileColumn) {
        const NativePath relative = RelativePathOf(entry);
        return relative.empty() ? NameOf(entry.path) : TextOf(relative);
    }
    const Row& row = rowAt(index.row());
    if (!row.unreadable.isEmpty())
        return column == NoteColumn ? QVariant(row.unreadable) : QVariant();
    const bool afterColumn = column != NoteColumn && (column - CreatedBefore) % 2 == 1;
    if (entry.isFolder && foldersFromNewestInside_) {
        if (column == NoteColumn)
            return QStringLiteral("takes the newest time inside it, once that is changed");
        if (afterColumn)
            return {};
    }
    // With no source to take them from, no entry gets new times: the note says why.
    if (!rule_.unusable.empty() && (afterColumn || column == NoteColumn))
        return afterColumn ? QVariant() : QVariant(QString::fromStdString(rule_.unusable));
    const bool fromName = rule_.source == TimeSource::FileName;
    const NameDate named = fromName ? DateInNameOf(rule_, entry) : NameDate{};
    const TimesAfter after =
        NewTimes(rule_, row.times, fromName ? named.date : row.taken, row.matched);
    if (column == NoteColumn)
        return noteOf(after, fromName ? &named : nullptr);
    return stampText(row.times, after, stampOfColumn[column - CreatedBefore], afterColumn);
}

QVariant TimesPreviewModel::noteOf(const TimesAfter& after, const NameDate* named) const {
    if (!after.skipped.empty())
        return QStringLiteral("skipped: %1").arg(QString::fromStdString(after.skipped));
    QStringList notes;
    if (named)
        notes << QStringLiteral("read \"%1\"").arg(TextOf(named->readPart));
    const EntryChange& change = after.change;
    if (rule_.stamps.any() && !change.created && !change.accessed && !change.modified)
        notes << QStringLiteral("unchanged");
    return notes.isEmpty() ? QVariant() : QVariant(notes.join(QStringLiteral(", ")));
}

QVariant TimesPreviewModel::stampText(const StampTimes& times, const TimesAfter& after,
                                      StampKind stamp, bool afterColumn) const {
    const std::optional<UtcMilliseconds> before = StampOf(times, stamp);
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

QVariant TimesPreviewModel::skippedData(std::size_t at, int column) const {
    if (column == FileColumn)
        return skipped_[at].first;
    if (column == NoteColumn)
        return skipped_[at].second;
    return {};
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
