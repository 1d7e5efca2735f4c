// The picture an icon shows at the shell's small or large size, to compare icons by.
#pragma once

#include "Shell.h"

#include <QImage>

inline QImage ImageOf(const QIcon& icon, bool small) {
    const int size = ShellIconSize(small);
    return icon.pixmap(size, size).toImage();
}
