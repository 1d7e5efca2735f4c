// A file's name split into the two name boxes of the file panel.
#pragma once

#include <QString>

struct FileNameParts {
    QString name;      // the file name with its extension cut off
    QString extension; // without its leading dot; empty when the name has none
};

// What follows the path's last "/".
QString FileNameOf(const QString& path);

// The file name is what follows the path's last "/". The extension runs from the path's last
// "." to its end, provided no "/" follows that dot; so a dot in a folder's name is no extension,
// and ".profile" is all extension.
FileNameParts SplitFileName(const QString& path);
