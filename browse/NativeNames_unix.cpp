/*
 * Splits and joins paths as raw bytes at "/", decoding them only to show them.
 */
#include "browse/NativeNames.h"

#include <QFile>

QString TextOf(const NativePath& path) {
    // The bytes are wrapped without a copy, so they need to last only for this call.
    return QFile::decodeName(
        QByteArray::fromRawData(path.data(), static_cast<qsizetype>(path.size())));
}

QString NameOf(const NativePath& path) {
    const auto slash = path.find_last_of('/');
    // The root "/" is its own name.
    if (slash == NativePath::npos || path.size() == 1)
        return TextOf(path);
    return TextOf(path.substr(slash + 1));
}

NativePath FolderOf(const NativePath& path) {
    const auto slash = path.find_last_of('/');
    if (slash == NativePath::npos)
        return {};
    // The parent of "/a" is "/", not an empty path.
    return slash == 0 ? NativePath("/") : path.substr(0, slash);
}

NativePath ChildOf(const NativePath& folder, const NativePath& name) {
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

bool IsWithin(const NativePath& path, const NativePath& folder) {
    if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    // A shared beginning is not enough: "/ab" starts with "/a" but has "b" where a separator must
    // stand.
    return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}
