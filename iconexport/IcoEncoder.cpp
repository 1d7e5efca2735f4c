#include "iconexport/IcoEncoder.h"

#include "iconexport/Dib.h"

#include <stdexcept>

namespace {

constexpr int largestSide = 256;
constexpr int directorySize = 6 + 16;

// Readers without alpha show a pixel where its mask bit is 0; a 1-bit mask keeps the
// pixels that are at least half opaque.
bool isMaskedOut(QRgb pixel) {
    return qAlpha(pixel) < 128;
}

QByteArray andMask(const QImage& argb) {
    const int rowBytes = DibRowBytes(argb.width(), 1);
    QByteArray mask(rowBytes * argb.height(), '\0');
    for (int y = 0; y < argb.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* row = reinterpret_cast<uchar*>(mask.data()) + (argb.height() - 1 - y) * rowBytes;
        for (int x = 0; x < argb.width(); ++x) {
            if (isMaskedOut(source[x]))
                row[x / 8] |= uchar(0x80 >> (x % 8));
        }
    }
    return mask;
}

// Fully transparent pixels get black: under the AND mask, black leaves the screen as it is.
QImage withBlackTransparency(const QImage& image) {
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                row[x] = 0;
        }
    }
    return argb;
}

} // namespace

QByteArray EncodeIco(const QImage& image) {
    if (image.isNull() || image.width() > largestSide || image.height() > largestSide)
        throw std::invalid_argument("EncodeIco: the image must be 1 to 256 pixels a side");
    const QImage argb = withBlackTransparency(image);
    const QByteArray colour = DibPixels(argb, 32);
    const QByteArray mask = andMask(argb);
    const quint32 pixelBytes = quint32(colour.size() + mask.size());

    QByteArray file;
    LittleEndianStream out(&file);
    out << quint16(0) << quint16(1) /* icon */ << quint16(1) /* one image */;
    // A side of 256 is recorded as 0.
    out << quint8(argb.width() % largestSide) << quint8(argb.height() % largestSide)
        << quint8(0) /* no palette */ << quint8(0) << quint16(1) /* planes */ << quint16(32)
        << quint32(DibInfoHeaderSize + pixelBytes) << quint32(directorySize);
    WriteDibInfoHeader(out, argb.width(), 2 * argb.height(), 32, pixelBytes);
    out.writeRawData(colour.constData(), int(colour.size()));
    out.writeRawData(mask.constData(), int(mask.size()));
    return file;
}
