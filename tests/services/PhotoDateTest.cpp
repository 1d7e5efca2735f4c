// The date taken, read from photos whose metadata libexiv2 itself wrote in the test, from each
// kind of image the library reads and from videos, made here with Debian's own tools; reading it
// never changes a file's last-access time.
#include "PhotoDate.h"
#include "LinuxTestSupport.h"
#include "TempFolder.h"
#include "tests/support/TestPhotos.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace {

// 2024-07-15 12:00:00 UTC; 14:00 in Berlin (CEST), which CTest pins with TZ.
constexpr UtcMilliseconds NoonUtc = 1'721'044'800'000;

using Tags = ExifTags;

// 14:00 at +02:00, whatever the local time zone.
const Tags& takenAtNoonUtc() {
    static const Tags tags = {{"Exif.Photo.DateTimeOriginal", "2024:07:15 14:00:00"},
                              {"Exif.Photo.OffsetTimeOriginal", "+02:00"}};
    return tags;
}

TEST(PhotoDate, FromTheTagsThePhotoHas) {
    if (UtcOffsetMillisecondsAt(NoonUtc) != 7'200'000)
        GTEST_SKIP() << "the local time zone is not Europe/Berlin";
    const struct {
        const char* what;
        Tags tags;
        std::optional<UtcMilliseconds> instant;
        const char* whyNone;
    } cases[] = {
        {"original with its offset",
         {{"Exif.Photo.DateTimeOriginal", "2024:07:15 17:30:00"},
          {"Exif.Photo.OffsetTimeOriginal", "+05:30"}},
         NoonUtc,
         ""},
        {"original in local time",
         {{"Exif.Photo.DateTimeOriginal", "2024:07:15 14:00:00"}},
         NoonUtc,
         ""},
        {"original with sub-seconds",
         {{"Exif.Photo.DateTimeOriginal", "2024:07:15 14:00:00"},
          {"Exif.Photo.SubSecTimeOriginal", "25"}},
         NoonUtc + 250,
         ""},
        {"original before digitized",
         {{"Exif.Photo.DateTimeDigitized", "2020:01:01 00:00:00"},
          {"Exif.Photo.DateTimeOriginal", "2024:07:15 14:00:00"}},
         NoonUtc,
         ""},
        {"digitized (create date) with its own offset",
         {{"Exif.Photo.DateTimeDigitized", "2024:07:15 13:00:00"},
          {"Exif.Photo.OffsetTimeDigitized", "+01:00"},
          {"Exif.Photo.OffsetTimeOriginal", "+09:00"}},
         NoonUtc,
         ""},
        {"no date among its tags",
         {{"Exif.Image.Make", "Camera"}},
         std::nullopt,
         "its EXIF data holds no date taken"},
        {"no EXIF at all", {}, std::nullopt, "it holds no EXIF data"},
        {"a blank date",
         {{"Exif.Photo.DateTimeOriginal", "    :  :     :  :  "}},
         std::nullopt,
         "its date taken is blank"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NativePath photo = folder.Path("photo.jpg");
        MakePhoto(photo, c.tags);
        const DateTaken taken = ReadDateTaken(photo);
        EXPECT_EQ(taken.instant, c.instant);
        EXPECT_EQ(taken.whyNone, c.whyNone);
    }
}

// Files that hold no date the library can read: each is told with a reason, and none throws.
TEST(PhotoDate, DamagedOrOtherFilesHaveNoneAndSayWhy) {
    TempFolder folder;
    const NativePath good = folder.Path("good.jpg");
    MakePhoto(good, {{"Exif.Photo.DateTimeOriginal", "2024:07:15 14:00:00"}});
    std::string whole;
    {
        std::ifstream in(good, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(whole.size(), 60u);
    // The EXIF block, its header kept, filled with bytes that are no TIFF structure.
    std::string broken = PlainJpeg();
    const std::string block = "Exif" + std::string(2, '\0') + std::string(40, '\x5a');
    broken.insert(2, std::string("\xff\xe1") + char(0) + char(block.size() + 2) + block);
    const struct {
        const char* what;
        std::string bytes;
        const char* reasonStarts;
    } cases[] = {
        {"a broken EXIF block", broken, "its metadata cannot be read"},
        {"cut off in its EXIF block", whole.substr(0, 40), "its metadata cannot be read"},
        {"not an image", "just some words\n", "it is not an image of a kind that holds"},
        {"empty", "", "it is not an image of a kind that holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NativePath file = folder.Path("file.jpg");
        WriteBytes(file, c.bytes);
        const DateTaken taken = ReadDateTaken(file);
        EXPECT_FALSE(taken.instant);
        EXPECT_EQ(taken.whyNone.rfind(c.reasonStarts, 0), 0u) << taken.whyNone;
    }
    const DateTaken gone = ReadDateTaken(folder.Path("gone.jpg"));
    EXPECT_FALSE(gone.instant);
    EXPECT_EQ(gone.whyNone, "it cannot be read: No such file or directory");
}

// Where no photo of this user's own is, nothing is read: a link is not followed, a FIFO is not
// waited on, a folder is not opened as an image.
TEST(PhotoDate, OnlyARegularFileIsRead) {
    TempFolder folder;
    const NativePath photo = folder.Path("photo.jpg");
    MakePhoto(photo, {{"Exif.Photo.DateTimeOriginal", "2024:07:15 14:00:00"}});
    const std::int64_t photoAccessed = AgeAccessTime(photo);
    const NativePath link = folder.Path("link.jpg");
    ASSERT_EQ(symlink(photo.c_str(), link.c_str()), 0);
    const NativePath fifo = folder.Path("fifo.jpg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const struct {
        NativePath path;
        const char* whyNone;
    } cases[] = {
        {link, "it is a symbolic link, and links are not followed"},
        {fifo, "it is not a regular file"},
        {folder.AddFolder("folder.jpg"), "it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const DateTaken taken = ReadDateTaken(c.path);
        EXPECT_FALSE(taken.instant);
        EXPECT_EQ(taken.whyNone, c.whyNone);
    }
    EXPECT_EQ(AccessTimeOf(photo), photoAccessed) << "the link was followed";
}

// Reading marks nothing, also for an ordinary user reading a photo of their own. Another user's
// photo, whose times this user cannot set, is not read at all.
TEST(PhotoDate, ReadingLeavesTheAccessTimeAlone) {
    TempFolder folder;
    if (!PlainReadMarksAccess(folder.Path()))
        GTEST_SKIP() << "this file system does not mark reads (noatime)";
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    const NativePath photo = folder.Path("photo.jpg");
    MakePhoto(photo, takenAtNoonUtc());
    std::int64_t accessed = AgeAccessTime(photo);
    EXPECT_EQ(ReadDateTaken(photo).instant, NoonUtc);
    EXPECT_EQ(AccessTimeOf(photo), accessed);
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can read as another user";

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
    const std::int64_t accessed = AgeAccessTime(image);
    const DateTaken taken = ReadDateTaken(image);
    EXPECT_EQ(taken.instant, NoonUtc) << taken.whyNone;
    if (!PlainReadMarksAccess(folder.Path()))
        GTEST_SKIP() << "this file system does not mark reads (noatime)";
    EXPECT_EQ(AccessTimeOf(image), accessed);
}

INSTANTIATE_TEST_SUITE_P(EachKind, PhotoDateOfKind, testing::ValuesIn(imageKinds),
                         [](const testing::TestParamInfo<ImageKind>& kind) {
                             return std::string(kind.param.name);
                         });

// Bytes this process has read through system calls so far.
long long bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

struct VideoCase {
    const char* what;
    const char* name;
    std::vector<std::string> options;
    std::optional<UtcMilliseconds> instant;
    const char* whyNone;
};

// Videos made by ffmpeg: the movie header's creation time (UTC) and Apple's creation date (with
// its offset, before the header's) in each kind of file; read without marking the file accessed.
TEST(VideoDate, FromTheMovieHeaderOrApplesCreationDate) {
    const std::vector<std::string> apple = {"-movflags", "use_metadata_tags", "-metadata",
                                            "com.apple.quicktime.creationdate="
                                            "2024-07-15T17:30:00+0530"};
    std::vector<std::string> appleAndHeader = apple;
    appleAndHeader.insert(appleAndHeader.end(),
                          {"-metadata", "creation_time=2020-01-01T00:00:00Z"});
    const std::vector<std::string> header = {"-metadata", "creation_time=2024-07-15T12:00:00Z"};
    const VideoCase cases[] = {
        {"MP4, the header's time", "clip.mp4", header, NoonUtc, ""},
        {"MOV, the header's time", "clip.MOV", header, NoonUtc, ""},
        {"M4V, the header's time", "clip.m4v", header, NoonUtc, ""},
        {"3GP, the header's time", "clip.3gp", header, NoonUtc, ""},
        {"MOV, Apple's date with its offset", "apple.mov", apple, NoonUtc, ""},
        {"Apple's date before the header's", "both.mov", appleAndHeader, NoonUtc, ""},
        {"no creation time",
         "plain.mp4",
         {},
         std::nullopt,
         "its movie header holds no creation date"},
    };
    TempFolder folder;
    for (const VideoCase& c : cases) {
        SCOPED_TRACE(c.what);
        const NativePath video = folder.Path(c.name);
        if (const std::string why = MakeVideo(video, c.options); !why.empty())
            GTEST_SKIP() << "no video can be made here: " << why;
        const std::int64_t accessed = AgeAccessTime(video);
        const DateTaken taken = ReadDateTaken(video);
        EXPECT_EQ(taken.instant, c.instant) << taken.whyNone;
        EXPECT_EQ(taken.whyNone, c.whyNone);
        if (PlainReadMarksAccess(folder.Path())) {
            EXPECT_EQ(AccessTimeOf(video), accessed);
        }
    }
}

// A video cut short (its header, which ffmpeg writes last, gone), a file that is no video under
// a video's name: each told, none read past what the header needs. A long video whose header
// comes after its streams is read for its header alone.
TEST(VideoDate, DamagedOrOtherFilesAndOnlyTheHeaderRead) {
    TempFolder folder;
    const NativePath whole = folder.Path("whole.mp4");
    if (const std::string why =
            MakeVideo(whole, {"-metadata", "creation_time=2024-07-15T12:00:00Z"});
        !why.empty())
        GTEST_SKIP() << "no video can be made here: " << why;
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // ffmpeg writes the header after the streams.
    const std::size_t header = bytes.find("moov");
    ASSERT_NE(header, std::string::npos);
    const struct {
        const char* what;
        std::string bytes;
        const char* whyNone;
    } cases[] = {
        {"cut short before its header", bytes.substr(0, header - 4),
         "its movie header is missing or damaged (the file may be cut short)"},
        {"its first bytes only", bytes.substr(0, 12),
         "its movie header is missing or damaged (the file may be cut short)"},
        {"not a video", "just some words\n", "it is not a video of a kind that holds a date taken"},
        {"empty", "", "it is not a video of a kind that holds a date taken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NativePath file = folder.Path("file.mov");
        WriteBytes(file, c.bytes);
        const DateTaken taken = ReadDateTaken(file);
        EXPECT_FALSE(taken.instant);
        EXPECT_EQ(taken.whyNone, c.whyNone);
    }

    // 40 s of sound, about 3.8 MB, before the header.
    const NativePath longer = folder.Path("long.mov");
    ASSERT_EQ(RunQuietly({"ffmpeg", "-y", "-nostdin", "-f", "lavfi", "-i", "anoisesrc=d=40", "-c:a",
                          "pcm_s16le", "-metadata", "creation_time=2024-07-15T12:00:00Z", longer}),
              "");
    struct stat status {};
    ASSERT_EQ(stat(longer.c_str(), &status), 0);
    ASSERT_GT(status.st_size, 3'000'000);
    const long long before = bytesReadSoFar();
    EXPECT_EQ(ReadDateTaken(longer).instant, NoonUtc);
    EXPECT_LT(bytesReadSoFar() - before, 1'000'000);
}

} // namespace
