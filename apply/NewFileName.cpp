#include "apply/NewFileName.h"

#include "services/shell/PathText.h"

namespace {

// Turning text back into a native name need not give the same bytes, so an untouched part is
// copied from the original.
NativePath partFrom(const QString& box, const NativePath& original) {
    return box == TextOf(original) ? original : NativePathOf(box);
}

} // namespace

NewFileName NewFileNameFrom(const NativePath& path, const QString& nameBox,
                            const QString& extensionBox) {
    // The same parts as the panel's boxes show.
    const NativeNameParts original = SplitName(FileNameOf(path));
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
    if (!extensionBox.isEmpty()) {
        result.name += NativePath::value_type('.');
        result.name += partFrom(extensionBox, original.extension);
    }
    return result;
}
