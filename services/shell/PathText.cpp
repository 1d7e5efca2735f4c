#include "PathText.h"

QString NameOf(const NativePath& path) {
    // A path of one character, such as "/", is shown whole: nothing follows its separator.
    return path.size() == 1 ? TextOf(path) : TextOf(FileNameOf(path));
}

QString FileNameOf(const QString& path) {
    return TextOf(FileNameOf(NativePathOf(path)));
}

FileNameParts SplitFileName(const NativePath& path) {
    const NativeNameParts parts = SplitName(FileNameOf(path));
    return {TextOf(parts.name), TextOf(parts.extension)};
}

FileNameParts SplitFileName(const QString& path) {
    return SplitFileName(NativePathOf(path));
}

bool IsPlainName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QChar(u'\0')))
        return false;
    for (const auto separator : PathSeparators)
        if (name.contains(QChar(static_cast<char16_t>(separator))))
            return false;
    return true;
}
