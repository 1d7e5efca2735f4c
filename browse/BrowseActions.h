// What the tree and the list ask of the window beyond the layout's handlers.
#pragma once

#include <system_error>

class TForm5;
struct ShellItem;

// The tree's "Open" and "Properties" for the folder under the mouse.
void OpenTreeFolder(TForm5& form, const ShellItem& folder);
void ShowTreeFolderProperties(TForm5& form, const ShellItem& folder);

// Backspace in the list: the tree moves up and the panel follows it, so that the folder panel
// never shows one folder while "Apply!" would write to another.
void ShowParentFolder(TForm5& form);

// The first status panel says when the list's folder could not be read, with the reason in its
// tool tip, and "Ready" again once a read succeeds.
void ShowListUnreadable(TForm5& form, const std::error_code& error);
void ShowListReadable(TForm5& form);
