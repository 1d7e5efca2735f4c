// Pictures the program draws itself.
#pragma once

#include <QIcon>
#include <QPixmap>

// A 16 x 24 black question mark on white, shown where no icon is.
QPixmap PlaceholderPicture();
// The program's icon: the installed theme icon, or where none is installed the same picture
// drawn here: a document with a clock face.
QIcon ProgramIcon();
