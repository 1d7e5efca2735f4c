#include "FileSize.h"
#include "FileAttributes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(FileSize, ReadsBeyondFourGigabytes) {
    TempFolder folder;
    const NativePath file = folder.AddFile("sparse.bin");
    std::error_code error;
    // Growing a file this way writes no data, so a sparse file takes hardly any disk space. A size
    // cut to 32 bits would come back as 705,032,704, which is 5,000,000,000 less 4,294,967,296.
    std::filesystem::resize_file(file, 5'000'000'000, error);
    if (error)
        GTEST_SKIP() << "this file system cannot hold a 5 GB sparse file: " << error.message();
    EXPECT_EQ(FileSizeOf(file), 5'000'000'000);
}

TEST(FileSize, IncludesHiddenAndSystemFiles) {
    TempFolder folder;
    if (!HasUserExtendedAttributes(folder.Path()))
        GTEST_SKIP() << "this file system keeps no user extended attributes";
    for (const std::uint32_t bits : {attr::Hidden, attr::System, attr::ReadOnly}) {
        const NativePath file = folder.AddFile(std::to_string(bits), "12345");
        std::error_code error;
        ASSERT_TRUE(ReplaceAttributes(file, bits, error)) << error.message();
        EXPECT_EQ(FileSizeOf(file), 5);
    }
}

TEST(FileSize, IsZeroForAFolderOrAMissingPath) {
    TempFolder folder;
    EXPECT_EQ(FileSizeOf(folder.AddFolder("sub")), 0);
    EXPECT_EQ(FileSizeOf(folder.Path("missing")), 0);
    // An empty file gives the same 0, so the size alone cannot tell these three apart.
    EXPECT_EQ(FileSizeOf(folder.AddFile("empty")), 0);
}

} // namespace
