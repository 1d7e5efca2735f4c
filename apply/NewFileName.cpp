#include "apply/NewFileName.h"

#include "browse/InPlaceRename.h"
#include "browse/NativeNames.h"
#include "services/shell/Shell.h"

namespace {

struct NameParts {
    NativePath name;
    NativePath extension;
};

// The same split as the panel shows: the extension runs from the name's last dot.
NameParts splitName(const NativePath& fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == NativePath::npos)
        return {fileName, {}};
    return {fileName.substr(0, dot), fileName.substr(dot + 1)};
}

// The last component of `path`, as bytes: what follows its last "/", as the panel shows it.
NativePath fileNameOf(const NativePath& path) {
    return path.substr(path.find_last_of('/') + 1);
}

NativePath partFrom(const QString& box, const NativePath& original) {
    return box == TextOf(original) ? original : NativePathOf(box);
}

} // namespace

NewFileName NewFileNameFrom(const NativePath& path, const QString& nameBox,
                            const QString& extensionBox) {
    const NameParts original = splitName(fileNameOf(path));
    NewFileName result;
    result.changed = nameBox != TextOf(original.name) || extensionBox != TextOf(original.extension);
    if (!result.changed)
        return result;

    const QString shown =
        extensionBox.isEmpty() ? nameBox : nameBox + QLatin1Char('.') + extensionBox;
    if (!IsPlainName(shown)) {
        result.problem = QStringLiteral("\"%1\" is not a valid file name: a name cannot be empty, "
                                        "\".\" or \"..\", or contain \"/\".")
                             .arg(shown);
        return result;
    }
    result.name = partFrom(nameBox, original.name);
    if (!extensionBox.isEmpty())
        result.name += '.' + partFrom(extensionBox, original.extension);
    return result;
}
