#include "app/MessageBoxes.h"

#include "services/shell/Shell.h"

namespace {

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, ApplicationTitle, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void ShowErrorBox(QWidget* parent, const QString& message) {
    showBox(parent, QMessageBox::Critical, ErrorBoxText(message));
}

void ShowPlainMessage(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::NoIcon, text);
}

bool AskYesNo(QWidget* parent, const QString& title, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    const bool yes = box.exec() == QMessageBox::Yes;
    // The asker often goes on with long work at once, before any event is handled: painted
    // now, its window does not keep the picture of the closed box meanwhile.
    if (parent)
        parent->window()->repaint();
    return yes;
}

void ShowPropertiesOrTell(QWidget* parent, const QString& path) {
    if (!ShowPropertiesDialog(parent, path))
        ShowPlainMessage(parent, QStringLiteral("No Properties dialog is available."));
}

void OpenOrTell(QWidget* parent, const QString& path) {
    // Without an opener (on Linux xdg-open) nothing would start and nothing would show.
    if (!OpenWithAssociatedProgram(parent, path))
        ShowPlainMessage(parent,
                         QStringLiteral("No program is available to open \"%1\".").arg(path));
}
