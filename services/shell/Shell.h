#pragma once

#include "NativePath.h"

#include <QFileDialog>
#include <QIcon>
#include <QString>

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

// Starts the program associated with the file, in a normal visible window. False when the system
// has no program for it or the path is empty.
bool OpenWithAssociatedProgram(QWidget* window, const QString& path);

// Asks the desktop's file manager for its Properties dialog of the path. False when nobody
// answered within a short time or the path is empty.
bool ShowPropertiesDialog(QWidget* window, const QString& path);
