// Between native paths (raw bytes on Linux) and the text the user sees and types.
#pragma once

#include "services/NativePath.h"

#include <QString>

// A path or name as text; bytes that are not UTF-8 show as replacement characters.
// (services/shell/Shell.h has NativePathOf for the way back.)
QString TextOf(const NativePath& path);

// The last component of a path, as text.
QString NameOf(const NativePath& path);
// The folder that holds `path`'s last component.
NativePath FolderOf(const NativePath& path);
NativePath ChildOf(const NativePath& folder, const NativePath& name);
// True when `path` is `folder` or lies inside it.
bool IsWithin(const NativePath& path, const NativePath& folder);
