// What the tree and the list keep for each node and row.
#pragma once

#include "services/NativePath.h"

#include <QString>

struct ShellItem {
    // The file-system path; empty for a virtual item such as "Computer", which is never
    // handed to the file services.
    NativePath path;
    // What a row or node shows.
    QString displayName;
    bool isFolder = false;

    bool hasPath() const { return !path.empty(); }
};
