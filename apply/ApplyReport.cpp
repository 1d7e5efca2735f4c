#include "apply/ApplyReport.h"

#include "controls/MessageBoxes.h"

#include <algorithm>

namespace {

// Used by both text() and details(), so that the details are filled exactly when the text leaves
// files out.
const qsizetype listedFiles = 20;

QString stepName(ApplyReport::Step step) {
    switch (step) {
    case ApplyReport::Step::Times:
        return QStringLiteral("times");
    case ApplyReport::Step::CreationTime:
        return QStringLiteral("creation time");
    case ApplyReport::Step::Attributes:
        return QStringLiteral("attributes");
    case ApplyReport::Step::Rename:
        return QStringLiteral("rename");
    }
    return {};
}

} // namespace

QString ApplyReport::linesOf(qsizetype count) const {
    // Appended in place: a report can hold a hundred thousand files.
    QString lines;
    for (qsizetype i = 0; i < count; ++i) {
        const FileFailures& file = files_[i];
        if (i > 0)
            lines += QLatin1Char('\n');
        lines += file.fileName;
        lines += QLatin1String(": ");
        for (qsizetype step = 0; step < file.steps.size(); ++step) {
            if (step > 0)
                lines += QLatin1String("; ");
            lines += file.steps[step];
        }
    }
    return lines;
}

void ApplyReport::fail(const QString& fileName, Step step, const std::error_code& reason) {
    // Gives for example "times (Permission denied)". Both values go in with one arg() call, so a
    // "%1" inside the reason is not taken for a placeholder.
    fail(fileName,
         QStringLiteral("%1 (%2)").arg(stepName(step), QString::fromStdString(reason.message())));
}

void ApplyReport::fail(const QString& fileName, const QString& what) {
    // A file's failures are gathered on one line, in the order they happened.
    if (files_.isEmpty() || files_.back().fileName != fileName)
        files_.append({fileName, {}});
    files_.back().steps << what;
}

QString ApplyReport::text() const {
    const qsizetype count = files_.size();
    QStringList parts;
    if (count > 0) {
        const bool folders = entries_ == Entries::Folders;
        const QString entries =
            count == 1 ? (folders ? QStringLiteral("folder") : QStringLiteral("file"))
                       : (folders ? QStringLiteral("folders") : QStringLiteral("files"));
        parts << QStringLiteral("%1 %2 could not be fully changed:").arg(count).arg(entries);
        parts << linesOf(std::min(count, listedFiles));
        if (count > listedFiles)
            parts << QStringLiteral("and %1 more").arg(count - listedFiles);
    }
    if (!notes_.isEmpty()) {
        if (count > 0)
            parts << QString(); // a blank line between the failures and the notes
        parts << notes_;
    }
    return parts.join(QLatin1Char('\n'));
}

QString ApplyReport::details() const {
    return files_.size() > listedFiles ? linesOf(files_.size()) : QString();
}

void ShowApplyReport(QWidget* parent, const ApplyReport& report) {
    if (report.empty())
        return;
    QMessageBox box(report.hasFailures() ? QMessageBox::Warning : QMessageBox::Information,
                    ApplicationTitle, report.text(), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    MakeRoomForTitle(box);
    // Scrolls, and can be selected and copied, however many files there are.
    box.setDetailedText(report.details());
    box.exec();
}
