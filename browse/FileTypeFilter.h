// The file-type filter's own table: which extensions each category of the filter box admits.
#pragma once

#include "services/NativePath.h"

#include <QString>

// The extension of a full path: from its last "." to the end, dot included, unless a folder
// separator follows that dot; empty otherwise.
NativePath ExtensionOf(const NativePath& path);

// True when the two texts are equal once the letters a to z (and only those) are upper-cased.
bool EqualNoCase(const NativePath& a, const NativePath& b);

// Decides whether the file at `path` is listed under the category whose mask is `mask`: the
// mask's first five characters pick the category. A mask that picks none leaves `canAdd` as it is.
void FilterByCategory(const QString& mask, const NativePath& path, bool& canAdd);
