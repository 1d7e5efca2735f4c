// The date taken, read from photos whose metadata libexiv2 itself wrote in the test, and from
// each kind of image the library reads, made here with Debian's own tools; reading it never
// changes a file's last-access time.
#include "PhotoDate.h"
#include "LinuxTestSupport.h"
#include "TempFolder.h"
#include "tests/support/TestPhotos.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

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

// Runs a command quietly: empty when it ran and succeeded, else what went wrong.
std::string run(std::vector<std::string> command) {
    std::vector<char*> argv;
    for (std::string& part : command)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return command[0] + " is not installed";
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : command[0] + " failed";
}

struct ImageKind {
    const char* name;
    const char* extension;
    // A small image with the date taken at `path`, or why it cannot be made here.
    std::string (*make)(const std::string& path);
};

std::string withLibraryTags(const std::string& path) {
    if (std::string why = run({"convert", "-size", "16x16", "xc:gray", path}); !why.empty())
        return why + ": ImageMagick cannot write " + path;
    GiveExif(path, takenAtNoonUtc());
    return {};
}

// The library does not write HEIF or AVIF: libheif's encoder carries the EXIF of a JPEG over.
// The image is one tile (64 x 64) so that it needs no grid.
std::string fromJpegByLibheif(const std::string& path) {
    const std::string source = path + ".jpg";
    if (std::string why = run({"convert", "-size", "64x64", "xc:gray", source}); !why.empty())
        return why;
    GiveExif(source, takenAtNoonUtc());
    return run({"heif-enc", "-q", "50", source, "-o", path});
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

} // namespace
