/*
 * Supplies the icon and metafile encoders with a bitmap's info header and pixel rows. Callers make
 * the pixels first, since the header records their byte count.
 */
#include "iconexport/Dib.h"

#include <QIODevice>

#include <stdexcept>

LittleEndianStream::LittleEndianStream(QByteArray* bytes)
    : QDataStream(bytes, QIODevice::WriteOnly) {
    setByteOrder(QDataStream::LittleEndian);
}

int DibRowBytes(int width, int bitCount) {
    // Rounds up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes.
    return (width * bitCount + 31) / 32 * 4;
}

void WriteDibInfoHeader(QDataStream& out, int width, int storedHeight, int bitCount,
                        quint32 pixelBytes) {
    out << quint32(DibInfoHeaderSize) << qint32(width) << qint32(storedHeight) << quint16(1)
        << quint16(bitCount) << quint32(0) /* uncompressed */ << pixelBytes << qint32(0)
        << qint32(0) /* no resolution */ << quint32(0) << quint32(0) /* no colour table */;
}

QByteArray DibPixels(const QImage& image, int bitCount) {
    if (bitCount != 24 && bitCount != 32)
        throw std::invalid_argument("DibPixels: only 24 and 32 bits per pixel");
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int rowBytes = DibRowBytes(argb.width(), bitCount);
    // The zero fill supplies the padding at the end of each row, as the loop writes only colour
    // bytes.
    QByteArray pixels(rowBytes * argb.height(), '\0');
    for (int y = 0; y < argb.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // The top image row is stored last: of 3 rows, y = 0 lands at 2 * rowBytes.
        char* row = pixels.data() + (argb.height() - 1 - y) * rowBytes;
        for (int x = 0; x < argb.width(); ++x) {
            *row++ = char(qBlue(source[x]));
            *row++ = char(qGreen(source[x]));
            *row++ = char(qRed(source[x]));
            if (bitCount == 32)
                *row++ = char(qAlpha(source[x]));
        }
    }
    return pixels;
}
