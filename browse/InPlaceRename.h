// Renaming a row of the list or a node of the tree by editing its caption.
#pragma once

#include "controls/ShellItem.h"

#include <QString>

class TForm5;

// Gives the item's entry the name `newName` in its own folder, never replacing another entry nor
// renaming one put in its place, and returns the new path. A refused rename gives an empty path and
// tells the user "Rename to %s failed" in the standard error box once control is back in the event
// loop.
NativePath RenameInPlace(TForm5& form, const ShellItem& item, const QString& newName);
