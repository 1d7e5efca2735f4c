// Which image format a file name asks for, by its extension.
#pragma once

#include <QString>

enum class ImageFileFormat { Icon, Bitmap, Jpeg, Png, Gif, EnhancedMetafile, WindowsMetafile };

// The format named by the name's extension, in any letter case. A name without an
// extension, or with one that names no image format, gets the icon format.
ImageFileFormat ImageFileFormatOf(const QString& fileName);
