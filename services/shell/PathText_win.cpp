/*
 * Copies paths between wide strings and QString, both UTF-16 on Windows.
 */
#include "PathText.h"

QString TextOf(const NativePath& path) {
    return QString::fromStdWString(path);
}

NativePath NativePathOf(const QString& path) {
    return path.toStdWString();
}
