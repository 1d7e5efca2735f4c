#include "panel/FileNameParts.h"

namespace {

// On Linux "/" is the only separator; ":" is an ordinary character of a name.
constexpr QChar separator = u'/';

} // namespace

QString FileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(separator) + 1);
}

FileNameParts SplitFileName(const QString& path) {
    const qsizetype nameStart = path.lastIndexOf(separator) + 1;
    const QString fileName = path.mid(nameStart);
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < nameStart)
        return {fileName, QString()};
    return {path.mid(nameStart, dot - nameStart), path.mid(dot + 1)};
}
