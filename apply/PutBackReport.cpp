#include "apply/PutBackReport.h"

#include "apply/ChangeReport.h"
#include "controls/MessageBoxes.h"
#include "services/EntryError.h"
#include "services/shell/PathText.h"

#include <QStringList>

#include <algorithm>
#include <set>

namespace {

const std::size_t listedNames = 20;

QString reasonOf(const std::error_code& why) {
    // These two are worded to read well after a file name; other reasons keep the system's
    // message.
    if (why == EntryError::ChangedSince)
        return QStringLiteral("it has been changed since");
    if (why == std::errc::no_such_file_or_directory)
        return QStringLiteral("it is no longer there");
    return QString::fromStdString(why.message());
}

// A heading, then a line for each of the first twenty, then how many more.
// `count` is how many there are, when `items` holds only the first of them.
template <class Items, class Line>
void addList(QStringList& lines, const QString& heading, bool folders, const Items& items,
             Line line, std::size_t count = 0) {
    if (items.empty())
        return;
    count = std::max(count, items.size());
    if (!lines.isEmpty())
        lines << QString();
    lines << heading.arg(EntriesText(count, folders));
    std::size_t listed = 0;
    for (const auto& item : items) {
        if (listed++ == listedNames) {
            lines << QStringLiteral("and %1 more").arg(count - listedNames);
            break;
        }
        lines << line(item);
    }
}

} // namespace

QString EntriesText(std::size_t count, bool folders) {
    if (folders)
        return count == 1 ? QStringLiteral("1 folder") : QStringLiteral("%1 folders").arg(count);
    return count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count);
}

bool AllFolders(const CompactEntries& entries) {
    return !entries.empty() && entries.folders() == entries.size();
}

bool AllFolders(const std::vector<JournalEntry>& entries) {
    return !entries.empty() && std::all_of(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.before.kind == EntryKind::Folder;
    });
}

bool AllPutBack(const PutBackOutcome& outcome) {
    return outcome.leftAlone.empty() && outcome.failed.empty();
}

QString PutBackReportText(const PutBackOutcome& outcome, bool folders, TakenBack way) {
    // An entry put back only in part is listed as such, not among those put back.
    std::set<NativePath> partly;
    for (const EntryNotPutBack& entry : outcome.failed)
        partly.insert(entry.path);
    // The names of the first of them, and how many: the entries are decoded a block at a time.
    std::vector<NativePath> whole;
    std::size_t wholeCount = 0;
    for (std::size_t block = 0; block < outcome.done.blockCount(); ++block)
        for (const JournalEntry& entry : outcome.done.Block(block))
            if (!partly.count(entry.path) && wholeCount++ <= listedNames)
                whole.push_back(entry.renamedTo.empty() ? entry.path : entry.renamedTo);

    const auto notPutBack = [](const EntryNotPutBack& entry) {
        QString line = QStringLiteral("%1: %2").arg(NameOf(entry.path), reasonOf(entry.why));
        if (entry.halfLeft)
            line += QStringLiteral("; returning %1 to what it was found as also failed (%2): %3")
                        .arg(QString::fromStdString(entry.halfLeft->what),
                             reasonOf(entry.halfLeft->reason), LeftAsText(*entry.halfLeft));
        else
            line += QStringLiteral("; it is left as it was found");
        return line;
    };
    const bool finished = way == TakenBack::Finished;
    QStringList lines;
    addList(
        lines, finished ? QStringLiteral("%1 finished:") : QStringLiteral("%1 put back:"), folders,
        whole, [](const NativePath& path) { return NameOf(path); }, wholeCount);
    addList(lines,
            finished ? QStringLiteral("%1 already as the change makes them:")
                     : QStringLiteral("%1 untouched: the change had not reached them:"),
            folders, outcome.untouched, [](const NativePath& path) { return NameOf(path); });
    addList(lines, QStringLiteral("%1 left alone:"), folders, outcome.leftAlone,
            [](const EntryNotPutBack& entry) {
                return QStringLiteral("%1: %2").arg(NameOf(entry.path), reasonOf(entry.why));
            });
    addList(lines,
            finished ? QStringLiteral("%1 not finished:") : QStringLiteral("%1 not put back:"),
            folders, outcome.failed, notPutBack);
    if (lines.isEmpty())
        lines << (finished ? QStringLiteral("Nothing was changed.")
                           : QStringLiteral("Nothing was put back."));
    return lines.join(QLatin1Char('\n'));
}

void ShowPutBackReport(QWidget* parent, const QString& text, bool allPutBack) {
    QMessageBox box(allPutBack ? QMessageBox::Information : QMessageBox::Warning, ApplicationTitle,
                    text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    MakeRoomForTitle(box);
    box.exec();
}
