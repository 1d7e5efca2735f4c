/*
 * Decodes path bytes to text and encodes text back with QFile's file name conversion.
 */
#include "PathText.h"

#include <QFile>

QString TextOf(const NativePath& path) {
    // fromRawData borrows the path's bytes without a copy, which is enough for the length of this
    // call.
    return QFile::decodeName(
        QByteArray::fromRawData(path.data(), static_cast<qsizetype>(path.size())));
}

NativePath NativePathOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
