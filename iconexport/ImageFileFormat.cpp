/*
 * Looks up the file name's extension in a fixed table, where several spellings may lead to one
 * format.
 */
#include "iconexport/ImageFileFormat.h"

#include <QFileInfo>

#include <utility>

ImageFileFormat ImageFileFormatOf(const QString& fileName) {
    static const std::pair<const char*, ImageFileFormat> byExtension[] = {
        {"ico", ImageFileFormat::Icon},
        {"bmp", ImageFileFormat::Bitmap},
        {"jpg", ImageFileFormat::Jpeg},
        {"jpeg", ImageFileFormat::Jpeg},
        {"png", ImageFileFormat::Png},
        {"gif", ImageFileFormat::Gif},
        {"emf", ImageFileFormat::EnhancedMetafile},
        {"wmf", ImageFileFormat::WindowsMetafile},
    };
    // Only the part after the last dot counts: "a.b.JPG" gives "JPG", which matches "jpg", while
    // "icon" gives an empty text and falls through to the icon format.
    const QString extension = QFileInfo(fileName).suffix();
    for (const auto& [name, format] : byExtension) {
        if (extension.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return format;
    }
    return ImageFileFormat::Icon;
}
