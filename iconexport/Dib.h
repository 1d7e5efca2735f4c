// Device-independent bitmaps as icon files and metafiles carry them: a 40-byte info header
// and the rows stored bottom-up, each row padded to a multiple of four bytes.
#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QImage>

// A stream that writes the little-endian fields of the Windows file formats.
class LittleEndianStream : public QDataStream {
public:
    explicit LittleEndianStream(QByteArray* bytes);
};

constexpr int DibInfoHeaderSize = 40;

// The bytes of one bottom-up row of `bitCount` bits per pixel, padded to four bytes.
int DibRowBytes(int width, int bitCount);

// An uncompressed info header with no colour table. `storedHeight` is the height the format
// wants recorded (icon files record twice the height: colour rows, then mask rows).
void WriteDibInfoHeader(QDataStream& out, int width, int storedHeight, int bitCount,
                        quint32 pixelBytes);

// The pixels of `image` as bottom-up rows: 32 bits (blue, green, red, alpha, not
// premultiplied) or 24 bits (blue, green, red).
QByteArray DibPixels(const QImage& image, int bitCount);
