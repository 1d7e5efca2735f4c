// Files and folders dragged from a file manager and dropped anywhere on the window are shown:
// the tree goes to the folder that holds them and the list selects them; a dropped folder is
// selected in the tree. The drop is taken as a copy or a link, never as a move, so the file
// manager removes nothing, and no control takes the dropped names as text.
#pragma once

#include <QStringList>

class TForm5;

void ShowDropsOn(TForm5& form);

// Shows the files or the folder at these absolute paths, all in one folder, as a drop does; says
// what it could not show.
void ShowDroppedPaths(TForm5& form, const QStringList& paths);
