#pragma once

#include "NativePath.h"

#include <QFileDialog>
#include <QIcon>
#include <QString>

#include <functional>

class QAbstractFileIconProvider;
class QWidget;

// Pixel size of the small and the large shell icon.
int ShellIconSize(bool small);

// The icon of the path's type at the small or large size; a null icon when there is none (no
// such path, no icon theme). A link is never followed: on Linux it gets the icon of its name.
QIcon ShellIconOf(const QString& path, bool small);
// The same for a path as the file services take it, which finds every file, also one whose
// name is no text.
QIcon ShellIconOf(const NativePath& path, bool small);
// The icon of a folder the tree shows, also when the path is a link that leads to it (the
// desktop, the home folder); a null icon for an empty path or no icon theme.
QIcon ShellFolderIconOf(const NativePath& path, bool small);

// Icons and type names for Qt's file views, decided by each entry's name and kind, never by
// opening it: the views never block on a FIFO, a device or a /proc file.
QAbstractFileIconProvider& NameOnlyIconProvider();

// Every file dialog of the program alike on every platform, with these options too: Qt's own,
// whose entries take the icons of their names (Windows' own dialog opens files for theirs, which
// marks them accessed).
void SetUpFileDialog(QFileDialog& dialog, QFileDialog::Options options);

// Starts the program associated with the file, in a normal visible window. False when nothing
// could be started (no opener, an empty path). Where the system's opener tells later that it
// could not open the file (xdg-open ending with a status other than 0), `failed` is called then,
// on this thread, with the reason.
bool OpenWithAssociatedProgram(QWidget* window, const QString& path,
                               const std::function<void(const QString& why)>& failed);

// Asks the desktop's file manager for its Properties dialog of the path, without waiting: a file
// manager may answer only once its dialog is closed. `refused` is called, at once or later on
// this thread, when there is none to ask or it refuses; a late answer or none is no refusal.
void ShowPropertiesDialog(QWidget* window, const QString& path,
                          const std::function<void()>& refused);
