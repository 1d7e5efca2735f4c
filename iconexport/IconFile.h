// Writing a shown icon to the file the user named.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

// The icon's image at its own size: the largest the icon has up to `shownSize`, one image pixel
// to one file pixel. Throws "Icon image is not valid" for an icon with no image.
QImage IconImageAtOwnSize(const QIcon& icon, int shownSize);

// Puts `content` in place of the file `fileName` through a temporary file in the same folder,
// so a failure part-way leaves any earlier file untouched and no partial file behind. Throws
// "Cannot create file "<name>". <reason>" on failure.
void WriteFileReplacing(const QString& fileName, const QByteArray& content);

// The icon's image in the format that the name's extension asks for, written to `fileName`.
void SaveIconToFile(const QIcon& icon, int shownSize, const QString& fileName);
