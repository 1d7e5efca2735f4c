// The program's modal boxes.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The application title, on the window and on every plain message box.
inline const QString ApplicationTitle = QStringLiteral("Quorvane");

// A window manager draws a box's title between its icon and its buttons on the frame: a box
// narrower than those shows no title at all ("Quorvane" over "V1.5.2"). Every box of the
// program is made at least that wide.
void MakeRoomForTitle(QMessageBox& box);

// The text of the standard error box: the message with a full stop appended when its last
// character comes after the full stop in the character table.
QString ErrorBoxText(const QString& message);
void ShowErrorBox(QWidget* parent, const QString& message);

// A box titled with the application title, with no icon and one OK button.
void ShowPlainMessage(QWidget* parent, const QString& text);

// A Yes/No question; Yes is the default button and Esc answers No. True for Yes. After Yes the
// asker's window is drawn again where the box covered it, before this returns.
bool AskYesNo(QWidget* parent, const QString& title, QMessageBox::Icon icon, const QString& text);

// What every Properties command does: the desktop's Properties dialog of the path or, when there
// is none, a plain message box that says so.
void ShowPropertiesOrTell(QWidget* parent, const QString& path);

// What every Open command does: the program the system associates with the path or, when there
// is none (no association, no opener installed), a plain message box that says so.
void OpenOrTell(QWidget* parent, const QString& path);
