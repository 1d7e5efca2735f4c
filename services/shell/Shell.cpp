#include "Shell.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>

int ShellIconSize(bool small) {
    return small ? 16 : 32;
}

bool OpenWithAssociatedProgram(QWidget*, const QString& path) {
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TellNoPropertiesDialog(QWidget* window) {
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                    QStringLiteral("No Properties dialog is available."), QMessageBox::Ok, window);
    box.exec();
}

void ShowPropertiesOrTell(QWidget* window, const QString& path) {
    if (!ShowPropertiesDialog(window, path))
        TellNoPropertiesDialog(window);
}
