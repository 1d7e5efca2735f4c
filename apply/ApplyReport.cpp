#include "apply/ApplyReport.h"

#include "app/MessageBoxes.h"

namespace {

const int listedFiles = 20;

QString stepName(ApplyReport::Step step) {
    switch (step) {
    case ApplyReport::Step::Times:
        return QStringLiteral("times");
    case ApplyReport::Step::Attributes:
        return QStringLiteral("attributes");
    case ApplyReport::Step::Rename:
        return QStringLiteral("rename");
    }
    return {};
}

} // namespace

QString ApplyReport::lineOf(const FileFailures& file) {
    return file.fileName + QLatin1String(": ") + file.steps.join(QLatin1String("; "));
}

void ApplyReport::fail(const QString& fileName, Step step, const std::error_code& reason) {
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
    QStringList lines;
    lines << (count == 1 ? QStringLiteral("1 file could not be fully changed:")
                         : QStringLiteral("%1 files could not be fully changed:").arg(count));
    for (qsizetype i = 0; i < count && i < listedFiles; ++i)
        lines << lineOf(files_[i]);
    if (count > listedFiles)
        lines << QStringLiteral("and %1 more").arg(count - listedFiles);
    return lines.join(QLatin1Char('\n'));
}

QString ApplyReport::details() const {
    if (files_.size() <= listedFiles)
        return {};
    QStringList lines;
    lines.reserve(files_.size());
    for (const FileFailures& file : files_)
        lines << lineOf(file);
    return lines.join(QLatin1Char('\n'));
}

void ShowApplyReport(QWidget* parent, const ApplyReport& report) {
    if (report.empty())
        return;
    QMessageBox box(QMessageBox::Warning, ApplicationTitle, report.text(), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // Scrolls, and can be selected and copied, however many files there are.
    box.setDetailedText(report.details());
    box.exec();
}
