/*
 * Sends an image to the encoder for the chosen format: icons, GIFs and metafiles have their own,
 * while Qt's image writer makes bitmap, JPEG and PNG. Flattening onto white happens here, before
 * encoding, because the metafile encoders simply drop alpha.
 */
#include "iconexport/ImageEncoder.h"

#include "iconexport/GifEncoder.h"
#include "iconexport/IcoEncoder.h"
#include "iconexport/MetafileEncoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <stdexcept>
#include <string>

namespace {

// Painting blends by alpha: black at half opacity becomes mid-grey, and a fully transparent pixel
// stays white whatever colour it hides.
QImage onWhite(const QImage& image) {
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

QByteArray encodeWithQt(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // The QByteArray makes this a comparison of text; two plain char pointers would compare
    // addresses.
    if (format == QByteArrayLiteral("jpeg"))
        writer.setQuality(95); // small icons show every artefact
    if (!writer.write(image))
        throw std::runtime_error("Cannot encode the image as " + std::string(format) + ": " +
                                 writer.errorString().toStdString());
    return bytes;
}

} // namespace

QByteArray EncodeImage(const QImage& image, ImageFileFormat format) {
    switch (format) {
    case ImageFileFormat::Icon:
        return EncodeIco(image);
    case ImageFileFormat::Bitmap:
        return encodeWithQt(onWhite(image), "bmp");
    case ImageFileFormat::Jpeg:
        return encodeWithQt(onWhite(image), "jpeg");
    case ImageFileFormat::Png:
        return encodeWithQt(image, "png");
    case ImageFileFormat::Gif:
        return EncodeGif(image);
    case ImageFileFormat::EnhancedMetafile:
        return EncodeEmf(onWhite(image));
    case ImageFileFormat::WindowsMetafile:
        return EncodeWmf(onWhite(image));
    }
    // Reached only by a value outside the enumeration, since each named format returns above.
    throw std::invalid_argument("EncodeImage: unknown format");
}
