#include "browse/FileTypeFilter.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

namespace {

// Holds views, not copies: the texts must outlive the table, as string literals do.
struct Category {
    std::string_view key;
    std::initializer_list<std::string_view> extensions;
};

// Keyed by the first five characters of a mask, not by the mask's patterns.
const std::array<Category, 15> categories{{
    {"*.doc", {".doc", ".xls", ".ppt"}},
    {"*.jpe", {".jpeg", ".jpg", ".gif", ".bmp", ".png", ".dib", ".tif", ".tiff", ".tga", ".ico"}},
    {"*.txt", {".txt"}},
    {"*.exe", {".exe"}},
    {"*.dll", {".dll"}},
    {"*.htm", {".html", ".htm"}},
    {"*.cpp", {".cpp", ".h", ".pas", ".js", ".pl", ".java"}},
    {"*.xml", {".xml"}},
    {"*.zip", {".zip", ".rar", ".sfx", ".7z"}},
    {"*.mp3", {".mp3", ".wav", ".ogg"}},
    {"*.mpe", {".mpeg", ".mpg", ".avi", ".mov", ".flv"}},
    {"*.swf", {".swf", ".fla", ".swc"}},
    {"*.php", {".php"}},
    {"*.bak", {".bak"}},
    {"*.iso", {".iso"}},
}};

// Whether the name that holds the dot at `dot` ends before the path does.
bool nameEndsAfter(const NativePath& path, std::size_t dot) {
    if (path.find_first_of(PathSeparators, dot) != NativePath::npos)
        return true;
#ifdef _WIN32
    // A drive's or a stream's ":" ends a name as a separator does.
    return path.find(L':', dot) != NativePath::npos;
#else
    return false;
#endif
}

template <class C> C upperAscii(C c) {
    return c >= 'a' && c <= 'z' ? static_cast<C>(c - 'a' + 'A') : c;
}

template <class A, class B> bool equalNoCase(const A& a, const B& b) {
    // Given both ends, std::equal also compares lengths, so ".htm" does not match ".html". The
    // casts bring table text and path text to one character type.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](auto x, auto y) {
        return upperAscii<NativePath::value_type>(x) == upperAscii<NativePath::value_type>(y);
    });
}

} // namespace

NativePath ExtensionOf(const NativePath& path) {
    const auto dot = path.find_last_of('.');
    if (dot == NativePath::npos || nameEndsAfter(path, dot))
        return {};
    return path.substr(dot);
}

bool EqualNoCase(const NativePath& a, const NativePath& b) {
    return equalNoCase(a, b);
}

void FilterByCategory(const QString& mask, const NativePath& path, bool& canAdd) {
    // "*.doc;*.xls;*.ppt;" gives "*.doc", whose row also admits ".xls" and ".ppt".
    const QString key = mask.left(5);
    const auto category =
        std::find_if(categories.begin(), categories.end(), [&](const Category& c) {
            return key == QLatin1String(c.key.data(), static_cast<qsizetype>(c.key.size()));
        });
    if (category == categories.end())
        return;
    const NativePath extension = ExtensionOf(path);
    // A path without an extension gives an empty text, which equals no listed entry, so it is
    // refused.
    canAdd = std::any_of(category->extensions.begin(), category->extensions.end(),
                         [&](std::string_view listed) { return equalNoCase(extension, listed); });
}
