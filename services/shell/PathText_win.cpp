#include "PathText.h"

#include <algorithm>
#include <string_view>

QString TextOf(const NativePath& path) {
    return QString::fromStdWString(path);
}

void NameOf(const NativePath& path, QString& text) {
    const std::wstring_view name =
        std::wstring_view(path).substr(path.size() == 1 ? 0 : FileNameStart(path));
    text.resize(static_cast<qsizetype>(name.size()));
    std::copy(name.begin(), name.end(), reinterpret_cast<char16_t*>(text.data()));
}

NativePath NativePathOf(const QString& path) {
    return path.toStdWString();
}
