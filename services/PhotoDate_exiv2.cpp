#include "PhotoDate.h"

#include "ExivFileIo.h"
#include "VideoDate.h"

#include <exiv2/exiv2.hpp>

#include <memory>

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

// The image of the kind the file's first bytes tell, or none. The library tells the kind by
// reading the first bytes of each kind in turn and throws where a file is shorter than some
// kind's signature: such a file is not one either.
std::unique_ptr<Exiv2::Image> imageIn(std::unique_ptr<ExivFileIo> file) {
    try {
        // libexiv2 0.27 takes the file it reads only as a std::auto_ptr, which C++11 deprecated
        // and offers no other owner for; the image it returns is held as a std::unique_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Exiv2::BasicIo::AutoPtr io(file.release());
#pragma GCC diagnostic pop
        return Exiv2::ImageFactory::open(io);
    } catch (const Exiv2::AnyError&) {
        return nullptr;
    }
}

// Whether the name is that of a video of a kind that holds a movie header.
bool isVideoName(const NativePath& path) {
    const NativePath extension = SplitName(FileNameOf(path)).extension;
    NativePath lower;
    for (const auto c : extension)
        lower += c >= 'A' && c <= 'Z' ? static_cast<NativePath::value_type>(c - 'A' + 'a') : c;
    for (const char* video : {"mp4", "mov", "m4v", "3gp"})
        if (lower == NativePath(video, video + 3))
            return true;
    return false;
}

} // namespace

bool ReadsDateTaken() {
    return true;
}

DateTaken ReadDateTaken(const NativePath& path) {
    setUpLibraryOnce();
    DateTaken taken;
    std::unique_ptr<ExivFileIo> file = ExivFileIo::OpenUntouched(path, taken.whyNone);
    if (!file)
        return taken;
    if (isVideoName(path))
        return ReadVideoDate(file->nativeFile(), static_cast<long long>(file->size()));
    const std::unique_ptr<Exiv2::Image> image = imageIn(std::move(file));
    if (!image) {
        taken.whyNone = "it is not an image of a kind that holds a date taken";
        return taken;
    }
    try {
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
        taken.whyNone = std::string("its metadata cannot be read: ") + error.what();
    }
    return taken;
}
