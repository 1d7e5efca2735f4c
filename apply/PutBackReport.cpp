#include "apply/PutBackReport.h"

#include "app/MessageBoxes.h"
#include "apply/FileEdits.h"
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

// A heading, then a line for each of the first twenty, then how many more.
template <class Items, class Line>
void addList(QStringList& lines, const QString& heading, bool folders, const Items& items,
             Line line) {
    if (items.empty())
        return;
    if (!lines.isEmpty())
        lines << QString();
    lines << heading.arg(EntriesText(items.size(), folders));
    std::size_t listed = 0;
    for (const auto& item : items) {
        if (listed++ == listedNames) {
            lines << QStringLiteral("and %1 more").arg(items.size() - listedNames);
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
    std::vector<const JournalEntry*> whole;
    for (const JournalEntry& entry : outcome.done)
        if (!partly.count(entry.path))
            whole.push_back(&entry);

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
    addList(lines, finished ? QStringLiteral("%1 finished:") : QStringLiteral("%1 put back:"),
            folders, whole, [](const JournalEntry* e) {
                return NameOf(e->renamedTo.empty() ? e->path : e->renamedTo);
            });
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
