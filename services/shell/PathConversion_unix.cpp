/*
 * Encodes a Qt path into file name bytes with QFile::encodeName.
 */
#include "Shell.h"

#include <QFile>

NativePath NativePathOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
