// Paths and names between the form the file services take (NativePath.h) and the text the user
// sees and types, both ways, and the parts of a file's name as the panel shows them.
#pragma once

#include "NativePath.h"

#include <QString>

// A path or name as text; on Linux, bytes that are not UTF-8 show as replacement characters.
QString TextOf(const NativePath& path);
// The path as the file services take it (raw bytes on Linux, UTF-16 on Windows).
NativePath NativePathOf(const QString& path);

// The last component of a path, as text; the root is its own name.
QString NameOf(const NativePath& path);
// The same, into `text`, whose room is kept for the next: many names are read without an
// allocation each.
void NameOf(const NativePath& path, QString& text);

// What follows the path's last separator.
QString FileNameOf(const QString& path);

// A file's name split into the two name boxes of the file panel.
struct FileNameParts {
    QString name;      // the file name with its extension cut off
    QString extension; // without its leading dot; empty when the name has none
};

// The file name is what follows the path's last separator; the extension runs from its last "."
// to its end. So a dot in a folder's name is no extension, and ".profile" is all extension.
FileNameParts SplitFileName(const NativePath& path);
FileNameParts SplitFileName(const QString& path);

// True for a name (not a path): not empty, not "." or "..", no folder separator, no NUL.
bool IsPlainName(const QString& name);
