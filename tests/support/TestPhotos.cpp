/*
 * Test images come from one fixed JPEG byte string that is written to disk and then, where tags
 * are asked for, reopened by libexiv2 to take them. The probe for access times uses the same
 * writer, then compares the time AgeAccessTime set with what AccessTimeOf finds after a read.
 * Failed writes end in an exception.
 */
#include "tests/support/TestPhotos.h"

#include <exiv2/exiv2.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

const std::string& PlainJpeg() {
    // The length is passed because the data holds zero bytes: without it the string would stop at
    // the first one, after four bytes.
    static const std::string bytes(
        "\xff\xd8\xff\xe0\x00\x10\x4a\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
        "\xff\xdb\x00\x43\x00\x10\x0b\x0c\x0e\x0c\x0a\x10\x0e\x0d\x0e\x12\x11\x10\x13\x18"
        "\x28\x1a\x18\x16\x16\x18\x31\x23\x25\x1d\x28\x3a\x33\x3d\x3c\x39\x33\x38\x37\x40"
        "\x48\x5c\x4e\x40\x44\x57\x45\x37\x38\x50\x6d\x51\x57\x5f\x62\x67\x68\x67\x3e\x4d"
        "\x71\x79\x70\x64\x78\x5c\x65\x67\x63\xff\xc0\x00\x0b\x08\x00\x01\x00\x01\x01\x01"
        "\x11\x00\xff\xc4\x00\x14\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\x01\xff\xc4\x00\x14\x10\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00\x1f\xff\xd9",
        159);
    return bytes;
}

void WriteBytes(const NativePath& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open shows here too, since the stream stays in its failed state through the write.
    if (!out.flush())
        throw std::runtime_error("cannot write " + std::filesystem::path(path).string());
}

void MakePhoto(const NativePath& path, const ExifTags& tags) {
    WriteBytes(path, PlainJpeg());
    if (!tags.empty())
        GiveExif(path, tags);
}

void GiveExif(const NativePath& path, const ExifTags& tags) {
    const std::unique_ptr<Exiv2::Image> image =
        Exiv2::ImageFactory::open(std::filesystem::path(path).string());
    Exiv2::ExifData exif;
    for (const auto& [key, text] : tags)
        exif[key] = text;
    image->setExifData(exif);
    image->writeMetadata();
}

bool PlainReadMarksAccess(const NativePath& folder) {
    const std::filesystem::path probe = std::filesystem::path(folder) / "access-probe";
    WriteBytes(probe.native(), "probe");
    const std::int64_t before = AgeAccessTime(probe.native());
    // The temporary stream reads one byte and closes at the end of the statement, before the time
    // is asked for again.
    std::ifstream(probe).get();
    const std::int64_t after = AccessTimeOf(probe.native());
    std::filesystem::remove(probe);
    return after != before;
}
