// The name a file is to get from the file panel's name and extension boxes.
#pragma once

#include "services/NativePath.h"

#include <QString>

struct NewFileName {
    // False while both boxes still show the file's own name: nothing is to be renamed.
    bool changed = false;
    // The new name (not a path); a box the user left alone keeps the name's original bytes.
    NativePath name;
    // Why the new name cannot be used; empty when it can.
    QString problem;
};

// `path` is the file's full path; the boxes hold its name without the extension and the
// extension without its dot. An empty extension gives a name without a trailing dot.
NewFileName NewFileNameFrom(const NativePath& path, const QString& nameBox,
                            const QString& extensionBox);
