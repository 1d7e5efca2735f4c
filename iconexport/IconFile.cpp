/*
 * Saves an icon in three steps: render it at a size it really has, encode it in the format the
 * name asks for, then swap the bytes into place.
 */
#include "iconexport/IconFile.h"

#include "iconexport/ImageEncoder.h"

#include <QPixmap>
#include <QSaveFile>

#include <stdexcept>

QImage IconImageAtOwnSize(const QIcon& icon, int shownSize) {
    // Asking for 48 from an icon whose largest image is 32 gives 32, so nothing is scaled up. A
    // null icon or a size of 0 ends in the exception below.
    const QSize size =
        icon.isNull() || shownSize <= 0 ? QSize() : icon.actualSize(QSize(shownSize, shownSize));
    const QImage image =
        size.isEmpty() ? QImage()
                       : icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        throw std::runtime_error("Icon image is not valid");
    return image;
}

void WriteFileReplacing(const QString& fileName, const QByteArray& content) {
    QSaveFile file(fileName);
    // Never fall back to writing over the file in place: that is what could lose it.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() ||
        !file.commit()) {
        // The reason is read before cancelling, while it still describes the failed step.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw std::runtime_error(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason).toStdString());
    }
}

void SaveIconToFile(const QIcon& icon, int shownSize, const QString& fileName) {
    const QImage image = IconImageAtOwnSize(icon, shownSize);
    // Encoding finishes before the file is opened, so an encoding error does not touch the disk.
    WriteFileReplacing(fileName, EncodeImage(image, ImageFileFormatOf(fileName)));
}
