/*
 * Wraps a 24-bit bitmap in an enhanced or a Windows metafile. Both encoders first make the pixels
 * and the info header, because the record and file sizes written near the start depend on their
 * lengths. The fields then go out in file order through a little-endian stream. Each field's C++
 * type decides how many bytes it takes, so changing the type of a constant or dropping a cast
 * shifts everything after it. Enhanced metafiles count sizes in bytes, Windows metafiles in 16-bit
 * words.
 */
#include "iconexport/MetafileEncoder.h"

#include "iconexport/Dib.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr quint32 sourceCopy = 0x00CC0020; // raster operation: copy the bitmap
constexpr quint32 dibRgbColours = 0;       // the bitmap holds colours, not palette indexes
constexpr int dotsPerInch = 96;

QByteArray dibInfoHeader(const QImage& image, quint32 pixelBytes) {
    QByteArray header;
    LittleEndianStream out(&header);
    WriteDibInfoHeader(out, image.width(), image.height(), 24, pixelBytes);
    return header;
}

// --- Enhanced metafile ---

constexpr quint32 emrHeader = 1;
constexpr quint32 emrEof = 14;
constexpr quint32 emrStretchDiBits = 81;
// Covers everything from the record type to the device size in micrometres; it must change with
// the fields EncodeEmf writes.
constexpr quint32 emfHeaderSize = 108;
// The bytes before the bitmap's info header, type and size fields included: twenty fields of four
// bytes.
constexpr quint32 emfStretchFixedSize = 80;
constexpr quint32 emfEofSize = 20;

// The reference device: 1920 x 1440 pixels at 96 dots per inch are 508 x 381 mm.
constexpr qint32 deviceWidth = 1920, deviceHeight = 1440;
constexpr qint32 deviceWidthMm = 508, deviceHeightMm = 381;

void writeRect(QDataStream& out, qint32 left, qint32 top, qint32 right, qint32 bottom) {
    out << left << top << right << bottom;
}

// Inclusive bounds in hundredths of a millimetre.
qint32 lastHundredthOfMm(int pixels) {
    // An inch is 2540 hundredths of a millimetre. 96 pixels give 2540, so the last one is 2539; 32
    // pixels give 847 after rounding, so 846.
    return qint32(std::lround(pixels * 2540.0 / dotsPerInch)) - 1;
}

} // namespace

QByteArray EncodeEmf(const QImage& image) {
    if (image.isNull())
        throw std::invalid_argument("EncodeEmf: empty image");
    const QByteArray pixels = DibPixels(image, 24);
    const QByteArray info = dibInfoHeader(image, quint32(pixels.size()));
    // A 2 x 2 image has rows of 8 bytes, so 16 of pixels and 40 of header: the record is 80 + 56 =
    // 136 bytes and the whole file 108 + 136 + 20 = 264.
    const quint32 stretchSize = emfStretchFixedSize + quint32(info.size() + pixels.size());
    const int w = image.width(), h = image.height();

    QByteArray file;
    LittleEndianStream out(&file);
    out << emrHeader << emfHeaderSize;
    // Bounds in pixels, then the frame in hundredths of a millimetre. Both include their last
    // unit, so a width of 32 ends at 31.
    writeRect(out, 0, 0, w - 1, h - 1);
    writeRect(out, 0, 0, lastHundredthOfMm(w), lastHundredthOfMm(h));
    out << quint32(0x464D4520) /* " EMF" */ << quint32(0x10000)
        << quint32(emfHeaderSize + stretchSize + emfEofSize) << quint32(3) /* records */
        << quint16(1) /* handles: the reserved one */ << quint16(0) << quint32(0)
        << quint32(0) /* no description */ << quint32(0) /* no palette */
        << deviceWidth << deviceHeight << deviceWidthMm << deviceHeightMm << quint32(0)
        << quint32(0) << quint32(0) /* no pixel format, no OpenGL */
        << deviceWidthMm * 1000 << deviceHeightMm * 1000;

    out << emrStretchDiBits << stretchSize;
    writeRect(out, 0, 0, w - 1, h - 1);
    // The offsets of the info header and the pixels count from the start of this record: 80 and 80
    // + 40 = 120.
    out << qint32(0) << qint32(0) /* destination */ << qint32(0) << qint32(0) /* source */
        << qint32(w) << qint32(h)                                             /* source size */
        << emfStretchFixedSize << quint32(info.size()) << quint32(emfStretchFixedSize + info.size())
        << quint32(pixels.size()) << dibRgbColours << sourceCopy << qint32(w)
        << qint32(h) /* destination size */;
    out.writeRawData(info.constData(), int(info.size()));
    out.writeRawData(pixels.constData(), int(pixels.size()));

    // The palette offset of 16 points just past the first four fields, and the record's size is
    // repeated as its last field, where a reader can find it from the end of the file.
    out << emrEof << emfEofSize << quint32(0) /* palette entries */ << quint32(16) << emfEofSize;
    return file;
}

namespace {

// --- Windows metafile ---

constexpr quint32 placeableKey = 0x9AC6CDD7;
constexpr quint16 metaSetWindowOrg = 0x020B;
constexpr quint16 metaSetWindowExt = 0x020C;
constexpr quint16 metaStretchDib = 0x0F43;
constexpr quint16 metaEof = 0x0000;
constexpr quint32 wmfHeaderWords = 9;
constexpr quint32 windowRecordWords = 5;
// Two words of size, one of function, two of raster operation, one of colour use and eight
// coordinates; the bitmap follows.
constexpr quint32 stretchFixedWords = 14;
constexpr quint32 eofWords = 3;

void writePlaceableHeader(QDataStream& out, qint16 width, qint16 height) {
    // The key goes out low word first, which gives the same bytes as a little-endian 32-bit value,
    // and lets the checksum treat the header as ten equal words.
    const quint16 words[] = {quint16(placeableKey & 0xFFFF),
                             quint16(placeableKey >> 16),
                             0, // no handle
                             0,
                             0,
                             quint16(width),
                             quint16(height),
                             quint16(dotsPerInch),
                             0,
                             0};
    quint16 checksum = 0;
    for (quint16 word : words) {
        out << word;
        // The checksum is the XOR of the ten words before it. For 32 x 32 the equal sides cancel
        // out, leaving 0x9AC6 ^ 0xCDD7 ^ 96 = 0x5771.
        checksum ^= word;
    }
    out << checksum;
}

} // namespace

QByteArray EncodeWmf(const QImage& image) {
    // Sides are stored as signed 16-bit values, so the check must come before the casts below.
    if (image.isNull() || image.width() > std::numeric_limits<qint16>::max() ||
        image.height() > std::numeric_limits<qint16>::max())
        throw std::invalid_argument("EncodeWmf: the image must be 1 to 32767 pixels a side");
    const QByteArray pixels = DibPixels(image, 24);
    const QByteArray info = dibInfoHeader(image, quint32(pixels.size()));
    // Rows are padded to four bytes, so the record is a whole number of 16-bit words.
    const quint32 stretchWords = stretchFixedWords + quint32(info.size() + pixels.size()) / 2;
    // The placeable header is not counted. A 2 x 2 image gives 14 + 56 / 2 = 42 words for the
    // bitmap record and 9 + 10 + 42 + 3 = 64 in total.
    const quint32 totalWords = wmfHeaderWords + 2 * windowRecordWords + stretchWords + eofWords;
    const qint16 w = qint16(image.width()), h = qint16(image.height());

    QByteArray file;
    LittleEndianStream out(&file);
    writePlaceableHeader(out, w, h);
    out << quint16(1) /* in memory */ << quint16(wmfHeaderWords) << quint16(0x0300)
        << quint32(totalWords) << quint16(0) /* objects */ << stretchWords /* largest record */
        << quint16(0);

    // Logical units are the bitmap's pixels.
    out << windowRecordWords << metaSetWindowOrg << qint16(0) << qint16(0);
    // Height comes before width here, unlike in the placeable header.
    out << windowRecordWords << metaSetWindowExt << h << w;

    // Parameters run from the last to the first: source, then destination, as y before x.
    out << stretchWords << metaStretchDib << sourceCopy << quint16(dibRgbColours) << h << w
        << qint16(0) << qint16(0) << h << w << qint16(0) << qint16(0);
    out.writeRawData(info.constData(), int(info.size()));
    out.writeRawData(pixels.constData(), int(pixels.size()));

    // Three words in all: two for the size and one for the function number.
    out << eofWords << metaEof;
    return file;
}
