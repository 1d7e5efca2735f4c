// The date a video was taken, read from videos made here by Debian's ffmpeg: Linux only, where
// libavformat reads them.
#include "PhotoDateTestSupport.h"

#include "PhotoDate.h"
#include "TempFolder.h"
#include "tests/support/TestVideos.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace {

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
        const DateTaken taken = ReadMarkingNothing(video, folder.Path());
        EXPECT_EQ(taken.instant, c.instant) << taken.whyNone;
        EXPECT_EQ(taken.whyNone, c.whyNone);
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
    const long long before = BytesReadSoFar();
    EXPECT_EQ(ReadDateTaken(longer).instant, NoonUtc);
    EXPECT_LT(BytesReadSoFar() - before, 1'000'000);
}

} // namespace
