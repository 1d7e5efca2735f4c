#include "apply/ApplyReport.h"

#include "app/MessageBoxes.h"

namespace {

const int listedFiles = 20;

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
        lines << QStringLiteral("%1: %2").arg(files_[i].fileName,
                                              files_[i].steps.join(QLatin1String("; ")));
    if (count > listedFiles)
        lines << QStringLiteral("and %1 more").arg(count - listedFiles);
    return lines.join(QLatin1Char('\n'));
}

void ShowApplyReport(QWidget* parent, const ApplyReport& report) {
    if (report.empty())
        return;
    QMessageBox box(QMessageBox::Warning, ApplicationTitle, report.text(), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
