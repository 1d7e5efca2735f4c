// A path exactly as the system takes it, and its parts. (services/shell/PathText.h turns paths
// and names into the text the user sees and back.)
#pragma once

#include <string>
#include <string_view>

// Raw bytes on Linux (names that are not UTF-8 work too), UTF-16 on Windows (names outside any
// 8-bit code page work too).
#ifdef _WIN32
using NativePath = std::wstring;
// Windows takes either slash; the first is the one it writes.
inline constexpr std::wstring_view PathSeparators = L"\\/";
#else
using NativePath = std::string;
// On Linux ":" and "\" are ordinary characters of a name.
inline constexpr std::string_view PathSeparators = "/";
#endif

// The folder that holds `path`'s last component: the root itself for an entry right under it,
// empty when the path has no separator.
NativePath FolderOf(const NativePath& path);

// `name` inside `folder`.
NativePath ChildOf(const NativePath& folder, const NativePath& name);

// What follows the path's last separator; the whole path when it has none.
NativePath FileNameOf(const NativePath& path);

struct NativeNameParts {
    NativePath name;      // the file name with its extension cut off
    NativePath extension; // without its leading dot; empty when the name has none
};

// The extension runs from the file name's last "." to its end, so ".profile" is all extension.
NativeNameParts SplitName(const NativePath& fileName);
