// A file's name as the file panel splits it into its name and extension boxes, and the name that
// "Apply!" makes of the two boxes. Input: the path, a NUL, the name box, a NUL, the extension box.
#include "FuzzSupport.h"

#include "apply/NewFileName.h"
#include "services/shell/PathText.h"

namespace {

QString TextOfBox(std::string_view typed) {
    return QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size()));
}

QString Joined(const QString& name, const QString& extension) {
    return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

void CheckBoxesAsShown(const NativePath& path) {
    const QString fileName = FileNameOf(TextOf(path));
    const FileNameParts parts = SplitFileName(TextOf(path));
    Expect(fileName == parts.name || fileName == parts.name + QLatin1Char('.') + parts.extension,
           "the two boxes do not hold the whole file name");
    Expect(!NewFileNameFrom(path, parts.name, parts.extension).changed,
           "boxes left as shown count as a new name");
}

void CheckTypedBoxes(const NativePath& path, const QString& nameBox, const QString& extensionBox) {
    const NewFileName result = NewFileNameFrom(path, nameBox, extensionBox);
    if (!result.changed || !result.problem.isEmpty()) {
        Expect(result.name.empty(), "a name that is not to be used was made");
        return;
    }
    Expect(!result.name.empty() && result.name != "." && result.name != ".." &&
               result.name.find_first_of(std::string_view("/\0", 2)) == NativePath::npos,
           "a name that is no plain name was accepted");
    Expect(TextOf(result.name) == Joined(nameBox, extensionBox),
           "the new name differs from what the boxes show");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest = BytesOf(data, size);
    // A path never holds a NUL; the extension box may.
    const NativePath path(TakeField(rest));
    const QString nameBox = TextOfBox(TakeField(rest));
    const QString extensionBox = TextOfBox(rest);

    CheckBoxesAsShown(path);
    CheckTypedBoxes(path, nameBox, extensionBox);
    return 0;
}
