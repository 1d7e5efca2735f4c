/*
 * Turns a Qt path into a wide string, UTF-16 on Windows.
 */
#include "Shell.h"

NativePath NativePathOf(const QString& path) {
    return path.toStdWString();
}
