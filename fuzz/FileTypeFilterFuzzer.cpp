// The file-type filter's match of a path against a category's mask. Input: the mask, a NUL, the
// path.
#include "FuzzSupport.h"

#include "browse/FileTypeFilter.h"

namespace {

bool Admits(const QString& mask, const NativePath& path, bool canAddBefore) {
    bool canAdd = canAddBefore;
    FilterByCategory(mask, path, canAdd);
    return canAdd;
}

NativePath WithLetterCaseSwapped(NativePath path) {
    for (char& c : path) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest = BytesOf(data, size);
    const std::string_view maskBytes = TakeField(rest);
    const QString mask =
        QString::fromUtf8(maskBytes.data(), static_cast<qsizetype>(maskBytes.size()));
    const NativePath path(rest);

    const NativePath extension = ExtensionOf(path);
    Expect(extension.empty() || (extension[0] == '.' && path.ends_with(extension) &&
                                 extension.find('/') == NativePath::npos &&
                                 extension.find('.', 1) == NativePath::npos),
           "the extension is not the part after the last dot of the name");

    // A mask that picks no category leaves the answer as it was, false here and true there.
    const bool admitted = Admits(mask, path, false);
    const bool picksCategory = admitted == Admits(mask, path, true);
    Expect(picksCategory || !admitted, "the answer turned over what it was before");
    if (!picksCategory)
        return 0;
    Expect(Admits(mask, WithLetterCaseSwapped(path), false) == admitted,
           "the answer depends on the letter case");
    Expect(Admits(mask, "folder.txt/" + path, false) == admitted,
           "the answer depends on the folder's name");
    return 0;
}
