#include "Shell.h"

#include <QDesktopServices>
#include <QUrl>

int ShellIconSize(bool small) {
    return small ? 16 : 32;
}

bool OpenWithAssociatedProgram(QWidget*, const QString& path) {
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetUpFileDialog(QFileDialog& dialog, QFileDialog::Options options) {
    dialog.setOptions(options | QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&NameOnlyIconProvider());
}
