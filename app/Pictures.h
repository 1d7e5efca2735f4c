// Pictures the program draws itself.
#pragma once

#include <QIcon>
#include <QPixmap>

// A 16 x 24 black question mark on white, shown where no icon is.
QPixmap PlaceholderPicture();
// The program's own icon: a document with a clock face.
QIcon ProgramIcon();
