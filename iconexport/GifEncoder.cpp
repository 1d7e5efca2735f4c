/*
 * Turns an image into GIF bytes by giving each pixel a palette index and letting giflib compress
 * the indexes into a QByteArray. An exact palette is tried first, and median cut takes over when
 * the colours do not fit. Either way the opaque pixels' indexes come out in scan order, and a
 * second pass over the same image merges them with the transparent pixels. The giflib calls then
 * follow the order of the file itself: version, screen, control extension, image descriptor,
 * lines, close.
 */
#include "iconexport/GifEncoder.h"

#include <QHash>

#include <gif_lib.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int maxOpaqueColours = 255; // the last palette entry is the transparent one

bool isTransparent(QRgb pixel) {
    return qAlpha(pixel) < 128;
}

struct IndexedImage {
    std::vector<GifColorType> palette;
    std::vector<GifByteType> indexes; // row by row
    int transparentIndex = 0;
};

// Gives every opaque pixel its own palette entry when there are few enough colours.
bool indexExactly(const std::vector<QRgb>& opaque, IndexedImage& result,
                  std::vector<GifByteType>& opaqueIndexes) {
    QHash<QRgb, int> entryOf;
    for (QRgb pixel : opaque) {
        // Alpha is forced to full so that pixels differing only in alpha share one entry.
        const QRgb colour = pixel | 0xFF000000;
        auto entry = entryOf.find(colour);
        if (entry == entryOf.end()) {
            // Only a new colour beyond the 255th gives up. The palette and indexes gathered so far
            // stay behind in the outputs, so the caller must clear them.
            if (entryOf.size() == maxOpaqueColours)
                return false;
            entry = entryOf.insert(colour, int(result.palette.size()));
            result.palette.push_back({GifByteType(qRed(colour)), GifByteType(qGreen(colour)),
                                      GifByteType(qBlue(colour))});
        }
        opaqueIndexes.push_back(GifByteType(*entry));
    }
    return true;
}

void indexByMedianCut(const std::vector<QRgb>& opaque, IndexedImage& result,
                      std::vector<GifByteType>& opaqueIndexes) {
    // giflib's quantizer wants one array per channel. It sees the opaque pixels as an image one
    // row high, so the indexes it returns keep their order.
    std::vector<GifByteType> red, green, blue;
    for (QRgb pixel : opaque) {
        red.push_back(GifByteType(qRed(pixel)));
        green.push_back(GifByteType(qGreen(pixel)));
        blue.push_back(GifByteType(qBlue(pixel)));
    }
    // Passed in as the number of colours wanted and changed by giflib to the number it made; the
    // palette must have room for the full request and is cut down afterwards.
    int colours = maxOpaqueColours;
    result.palette.assign(maxOpaqueColours, GifColorType{0, 0, 0});
    opaqueIndexes.assign(opaque.size(), 0);
    if (GifQuantizeBuffer(unsigned(opaque.size()), 1, &colours, red.data(), green.data(),
                          blue.data(), opaqueIndexes.data(), result.palette.data()) != GIF_OK)
        throw std::runtime_error("GIF colour reduction failed");
    result.palette.resize(colours);
}

IndexedImage indexed(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<QRgb> opaque;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (!isTransparent(row[x]))
                opaque.push_back(row[x]);
        }
    }
    IndexedImage result;
    std::vector<GifByteType> opaqueIndexes;
    if (!indexExactly(opaque, result, opaqueIndexes)) {
        result.palette.clear();
        opaqueIndexes.clear();
        indexByMedianCut(opaque, result, opaqueIndexes);
    }
    // The transparent entry follows the colours, so its index is at most 255 and fits a byte. An
    // image with no opaque pixel gets a palette of this entry alone, at index 0.
    result.transparentIndex = int(result.palette.size());
    result.palette.push_back({255, 255, 255});

    // This pass must visit pixels in the same order and with the same transparency test as the
    // first one, or the indexes would slip onto other pixels or run out.
    auto next = opaqueIndexes.begin();
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            result.indexes.push_back(isTransparent(row[x]) ? GifByteType(result.transparentIndex)
                                                           : *next++);
    }
    return result;
}

// The write callback for giflib, which takes any count other than the requested length as a failed
// write. UserData is the pointer given to EGifOpen.
int appendToBuffer(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

void check(int result, GifFileType* gif) {
    if (result != GIF_OK)
        throw std::runtime_error(std::string("GIF encoding failed: ") + GifErrorString(gif->Error));
}

// The palette padded to the power of two that GIF colour maps must have.
std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)>
colourMap(std::vector<GifColorType> palette) {
    // Six entries, the transparent one included, give a size of 8; a lone entry gives 2, and 256
    // stays 256. Added black entries are not used by any index.
    int size = 2;
    while (size < int(palette.size()))
        size *= 2;
    palette.resize(size, GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(size, palette.data());
    if (!map)
        throw std::bad_alloc();
    return {map, GifFreeMapObject};
}

} // namespace

QByteArray EncodeGif(const QImage& image) {
    if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF)
        throw std::invalid_argument("EncodeGif: the image must be 1 to 65535 pixels a side");
    IndexedImage pixels = indexed(image);
    const auto map = colourMap(pixels.palette);

    QByteArray file;
    int error = 0;
    GifFileType* gif = EGifOpen(&file, appendToBuffer, &error);
    if (!gif)
        throw std::runtime_error(std::string("GIF encoding failed: ") + GifErrorString(error));
    try {
        // Has to come before the screen descriptor, because that call writes the version stamp;
        // the control extension below belongs to GIF89a.
        EGifSetGifVersion(gif, true);
        check(EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map.get()), gif);
        // The control block applies to the image that follows it, so it is written before the
        // image descriptor.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, pixels.transparentIndex};
        GifByteType extension[4];
        const size_t extensionLength = EGifGCBToExtension(&control, extension);
        check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extensionLength), extension), gif);
        check(EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr), gif);
        // Index rows follow one another without padding, so row y starts at y * width.
        for (int y = 0; y < image.height(); ++y)
            check(EGifPutLine(gif, pixels.indexes.data() + y * image.width(), image.width()), gif);
    } catch (...) {
        // Releases giflib's state before the first error goes on to the caller.
        EGifCloseFile(gif, &error);
        throw;
    }
    // Closing writes the end of the file, so a failure here means incomplete bytes. It stands
    // outside the try block so that the handler cannot close a second time.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        throw std::runtime_error(std::string("GIF encoding failed: ") + GifErrorString(error));
    return file;
}
