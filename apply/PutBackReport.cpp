#include "apply/PutBackReport.h"

#include "app/MessageBoxes.h"
#include "services/EntryError.h"
#include "services/shell/PathText.h"

#include <QStringList>

#include <algorithm>
#include <set>

namespace {

const std::size_t listedNames = 20;

QString reasonOf(const std::error_code& why) {
    if (why == EntryError::ChangedSince)
        return QStringLiteral("it has been changed since");
    if (why == std::errc::no_such_file_or_directory)
        return QStringLiteral("it is no longer there");
    return QString::fromStdString(why.message());
}

// A heading for `count` entries, then a line for each of the first twenty of `items` (which
// hold at least those), then how many more.
template <class Items, class Line>
void addList(QStringList& lines, const QString& heading, bool folders, std::size_t count,
             const Items& items, Line line) {
    if (count == 0)
        return;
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

bool AllPutBack(const PutBackOutcome& outcome) {
    return outcome.leftAlone.empty() && outcome.failed.empty();
}

QString PutBackReportText(const PutBackOutcome& outcome, bool folders) {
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
        return QStringLiteral("%1: %2").arg(NameOf(entry.path), reasonOf(entry.why));
    };
    QStringList lines;
    addList(lines, QStringLiteral("%1 put back:"), folders, wholeCount, whole,
            [](const NativePath& path) { return NameOf(path); });
    addList(lines, QStringLiteral("%1 left alone:"), folders, outcome.leftAlone.size(),
            outcome.leftAlone, notPutBack);
    addList(lines, QStringLiteral("%1 not fully put back:"), folders, outcome.failed.size(),
            outcome.failed, notPutBack);
    if (lines.isEmpty())
        lines << QStringLiteral("Nothing was put back.");
    return lines.join(QLatin1Char('\n'));
}

void ShowPutBackReport(QWidget* parent, const QString& text, bool allPutBack) {
    QMessageBox box(allPutBack ? QMessageBox::Information : QMessageBox::Warning, ApplicationTitle,
                    text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
