// Renaming a row of the list or a node of the tree by editing its caption.
#pragma once

#include "services/NativePath.h"

#include <QString>

class QWidget;

// Gives `path` the name `newName` in its own folder, never replacing another entry, and returns
// the new path. A refused rename gives an empty path and tells the user "Rename to %s failed"
// in the standard error box once control is back in the event loop.
NativePath RenameInPlace(QWidget* window, const NativePath& path, const QString& newName);
