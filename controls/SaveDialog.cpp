#include "controls/SaveDialog.h"

#include "controls/MessageBoxes.h"
#include "services/shell/Shell.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

// A save dialog that asks before it hands back the name of an existing file; No keeps the
// dialog open for another name.
class ReplaceAskingDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        preferTypedName();
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty()) {
            const QFileInfo target(chosen.first());
            if (target.exists() && !target.isDir() &&
                !AskYesNo(this, QStringLiteral("Confirm"), QMessageBox::Question,
                          QStringLiteral("%1 already exists.\nDo you want to replace it?")
                              .arg(target.fileName())))
                return;
        }
        QFileDialog::accept();
    }

private:
    // The dialog hands back the selected row of its list before the typed name, and drops
    // that row only while the name field has the focus as the user types. Where the focus
    // did not come back to the field (no window manager after a question) the row of the
    // name it opened with would win over the name typed: the name field decides instead.
    void preferTypedName() {
        const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
        if (field && list && !field->text().isEmpty())
            list->selectionModel()->clearSelection();
    }
};

} // namespace

QStringList DialogNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList nameFilters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // With the details hidden the dialog shows everything before the last "(...)".
        nameFilters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                           QLatin1Char(')');
    }
    return nameFilters;
}

TSaveDialog::TSaveDialog(const QString& filter, QObject* parent)
    : QObject(parent), filter_(filter), nameFilters_(DialogNameFilters(filter)) {}

bool TSaveDialog::Execute() {
    // Made in the folder it opens in: it starts listing that folder at once, still with
    // Qt's own icon provider, and no other folder should be listed that way.
    const QString folder = FileName.isEmpty() ? InitialDir : QFileInfo(FileName).path();
    ReplaceAskingDialog dialog(qobject_cast<QWidget*>(parent()), QString(), folder);
    SetUpFileDialog(dialog, QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters_);
    if (FilterIndex >= 1 && FilterIndex <= nameFilters_.size())
        dialog.selectNameFilter(nameFilters_[FilterIndex - 1]);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = QDir::toNativeSeparators(dialog.selectedFiles().first());
    FilterIndex = int(nameFilters_.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}
