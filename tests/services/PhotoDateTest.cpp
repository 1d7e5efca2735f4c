// The date taken, read from photos whose metadata libexiv2 itself wrote in the test; reading it
// never changes a file's last-access time. The same tests run on both builds.
#include "PhotoDateTestSupport.h"

#include "PhotoDate.h"
#include "TempFolder.h"
#include "tests/support/TestPhotos.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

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
        std::ifstream in(std::filesystem::path(good), std::ios::binary);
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
    EXPECT_EQ(gone.whyNone.rfind("it cannot be read: ", 0), 0u) << gone.whyNone;
    EXPECT_GT(gone.whyNone.size(), std::string("it cannot be read: ").size()) << "no reason";
}

// Where no photo of this user's own is, nothing is read: a link is not followed, a FIFO is not
// waited on, a folder is not opened as an image.
TEST(PhotoDate, OnlyARegularFileIsRead) {
    TempFolder folder;
    const NativePath photo = folder.Path("photo.jpg");
    MakePhoto(photo, {{"Exif.Photo.DateTimeOriginal", "2024:07:15 14:00:00"}});
    const std::int64_t photoAccessed = AgeAccessTime(photo);
    struct Case {
        NativePath path;
        const char* whyNone;
    };
    std::vector<Case> cases = {{folder.AddFolder("folder.jpg"), "it is not a regular file"}};
    // Wine makes no symbolic links and no FIFOs.
#ifndef _WIN32
    const NativePath link = folder.Path("link.jpg");
    ASSERT_EQ(symlink(photo.c_str(), link.c_str()), 0);
    const NativePath fifo = folder.Path("fifo.jpg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    cases.push_back({link, "it is a symbolic link, and links are not followed"});
    cases.push_back({fifo, "it is not a regular file"});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(std::filesystem::path(c.path).string());
        const DateTaken taken = ReadDateTaken(c.path);
        EXPECT_FALSE(taken.instant);
        EXPECT_EQ(taken.whyNone, c.whyNone);
    }
    EXPECT_EQ(AccessTimeOf(photo), photoAccessed) << "the link was followed";
}

// Reading marks nothing.
TEST(PhotoDate, ReadingLeavesTheAccessTimeAlone) {
    TempFolder folder;
    if (!PlainReadMarksAccess(folder.Path()))
        GTEST_SKIP() << "this file system does not mark reads (noatime)";
    if (RunningUnderWine())
        GTEST_SKIP() << "Wine reads through Linux, which marks every read: a handle told to leave "
                        "the last-access time alone keeps it so on Windows only";
    const NativePath photo = folder.Path("photo.jpg");
    MakePhoto(photo, takenAtNoonUtc());
    EXPECT_EQ(ReadMarkingNothing(photo, folder.Path()).instant, NoonUtc);
}

} // namespace
