// What "Computer" holds: on Linux the file-system root and every mounted volume, on Windows the
// drives.
#pragma once

#include "services/NativePath.h"

#include <QString>

#include <vector>

struct Volume {
    QString shownName;
    NativePath root;
};

// In the order the tree shows them; each place once.
std::vector<Volume> MountedVolumes();
