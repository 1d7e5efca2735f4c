#include "PhotoDate.h"

#include <exiv2/exiv2.hpp>

#include <filesystem>

namespace {

// The library writes its warnings to the standard error stream unless told not to, and reads
// HEIF and AVIF (ISO media files) only once asked to, where it was built to.
void setUpLibraryOnce() {
    static const bool setUp = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::enableBMFF(true);
        return true;
    }();
    (void)setUp;
}

std::string textOf(const Exiv2::ExifData& exif, const char* key) {
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    return found == exif.end() ? std::string() : found->toString();
}

std::string whyUnread(const NativePath& path, const Exiv2::AnyError& error) {
    std::error_code missing;
    if (!std::filesystem::exists(path, missing))
        return "it cannot be read: " +
               (missing ? missing : std::make_error_code(std::errc::no_such_file_or_directory))
                   .message();
    // Telling the kind reads the first bytes of each kind in turn: a file shorter than some
    // kind's signature is not one either.
    bool known = false;
    try {
        known = Exiv2::ImageFactory::getType(path) != Exiv2::ImageType::none;
    } catch (const Exiv2::AnyError&) {
    }
    if (!known)
        return "it is not an image of a kind that holds a date taken";
    return std::string("its metadata cannot be read: ") + error.what();
}

} // namespace

bool ReadsDateTaken() {
    return true;
}

DateTaken ReadDateTaken(const NativePath& path) {
    setUpLibraryOnce();
    DateTaken taken;
    try {
        const Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        for (const auto& [date, subSeconds, offset] :
             {std::tuple{"Exif.Photo.DateTimeOriginal", "Exif.Photo.SubSecTimeOriginal",
                         "Exif.Photo.OffsetTimeOriginal"},
              std::tuple{"Exif.Photo.DateTimeDigitized", "Exif.Photo.SubSecTimeDigitized",
                         "Exif.Photo.OffsetTimeDigitized"}}) {
            const std::string text = textOf(exif, date);
            if (!text.empty())
                return InstantOfExifDate(text, textOf(exif, subSeconds), textOf(exif, offset));
        }
        taken.whyNone =
            exif.empty() ? "it holds no EXIF data" : "its EXIF data holds no date taken";
    } catch (const Exiv2::AnyError& error) {
        taken.whyNone = whyUnread(path, error);
    }
    return taken;
}
