// The date taken as another user reads it, and from each kind of image the library reads, made
// here with Debian's own tools: Linux only.
#include "PhotoDateTestSupport.h"

#include "LinuxTestSupport.h"
#include "PhotoDate.h"
#include "TempFolder.h"
#include "tests/support/TestVideos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reading marks nothing for an ordinary user reading a photo of their own either. Another user's
// photo, whose times this user cannot set, is not read at all.
TEST(PhotoDate, OnlyTheOwnerReadsAndMarksNothing) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can read as another user";
    TempFolder folder;
    if (!PlainReadMarksAccess(folder.Path()))
        GTEST_SKIP() << "this file system does not mark reads (noatime)";
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    const NativePath photo = folder.Path("photo.jpg");
    MakePhoto(photo, takenAtNoonUtc());
    std::int64_t accessed = AgeAccessTime(photo);

    // Root's photo, read by nobody.
    EXPECT_TRUE(AsNobody([&] {
        const DateTaken taken = ReadDateTaken(photo);
        return !taken.instant && taken.whyNone == "it is not yours, so its times cannot be changed";
    }));
    EXPECT_EQ(AccessTimeOf(photo), accessed);

    // Nobody's own photo.
    ASSERT_EQ(chown(photo.c_str(), 65534, 65534), 0);
    accessed = AgeAccessTime(photo);
    EXPECT_TRUE(AsNobody([&] { return ReadDateTaken(photo).instant == NoonUtc; }));
    EXPECT_EQ(AccessTimeOf(photo), accessed);
}

struct ImageKind {
    const char* name;
    const char* extension;
    // A small image with the date taken at `path`, or why it cannot be made here.
    std::string (*make)(const std::string& path);
};

std::string withLibraryTags(const std::string& path) {
    if (std::string why = RunQuietly({"convert", "-size", "16x16", "xc:gray", path}); !why.empty())
        return why + ": ImageMagick cannot write " + path;
    GiveExif(path, takenAtNoonUtc());
    return {};
}

// The library does not write HEIF or AVIF: libheif's encoder carries the EXIF of a JPEG over.
// The image is one tile (64 x 64) so that it needs no grid.
std::string fromJpegByLibheif(const std::string& path) {
    const std::string source = path + ".jpg";
    if (std::string why = RunQuietly({"convert", "-size", "64x64", "xc:gray", source});
        !why.empty())
        return why;
    GiveExif(source, takenAtNoonUtc());
    return RunQuietly({"heif-enc", "-q", "50", source, "-o", path});
}

const ImageKind imageKinds[] = {
    {"JPEG", "jpg",
     [](const std::string& path) {
         MakePhoto(path, takenAtNoonUtc());
         return std::string();
     }},
    {"TIFF", "tif", withLibraryTags},
    {"PNG", "png", withLibraryTags},
    {"WebP", "webp", withLibraryTags},
    {"HEIF", "heic", fromJpegByLibheif},
    {"AVIF", "avif", fromJpegByLibheif},
};

void PrintTo(const ImageKind& kind, std::ostream* out) {
    *out << kind.name;
}

class PhotoDateOfKind : public testing::TestWithParam<ImageKind> {};

TEST_P(PhotoDateOfKind, ReadsTheDateTaken) {
    TempFolder folder;
    const NativePath image = folder.Path(std::string("photo.") + GetParam().extension);
    if (const std::string why = GetParam().make(image); !why.empty())
        GTEST_SKIP() << GetParam().name << " cannot be made here: " << why;
    const DateTaken taken = ReadMarkingNothing(image, folder.Path());
    EXPECT_EQ(taken.instant, NoonUtc) << taken.whyNone;
}

INSTANTIATE_TEST_SUITE_P(EachKind, PhotoDateOfKind, testing::ValuesIn(imageKinds),
                         [](const testing::TestParamInfo<ImageKind>& kind) {
                             return std::string(kind.param.name);
                         });

} // namespace
