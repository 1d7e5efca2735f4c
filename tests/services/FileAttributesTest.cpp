/*
 * Writes attribute bits to files and folders in a temporary folder and reads them back. Most tests
 * put one set of bits in place with ReplaceAttributes and compare what ReadAttributes returns,
 * some of them over a different starting set so that leftovers show. Where Wine behaves
 * differently, the bit is masked out or the case is passed over.
 */
#include "FileAttributes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

class FileAttributes : public testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp keeps the test body from running, so no test here has to ask
        // again.
        if (!HasUserExtendedAttributes(folder.Path()))
            GTEST_SKIP() << "this file system keeps no user extended attributes for hidden, "
                            "system and archive";
    }

    // Wine reports archive on every file and cannot clear it.
    static std::uint32_t WithoutWineArchive(std::uint32_t bits) {
        // Invalid passes through whole; without archive it would no longer compare equal to
        // Invalid, and a failed read would look like a set of bits.
        return RunningUnderWine() && bits != attr::Invalid ? bits & ~attr::Archive : bits;
    }

    TempFolder folder;
};

TEST_F(FileAttributes, ReplaceMakesTheSettableSetExactlyTheValue) {
    const std::uint32_t values[] = {attr::ReadOnly, attr::Hidden, attr::System, attr::Normal};
    for (const std::uint32_t value : values) {
        SCOPED_TRACE(testing::Message() << "value 0x" << std::hex << value);
        const NativePath file = folder.AddFile("mixed" + std::to_string(value) + ".txt");
        std::error_code error;
        // The starting bits make leftovers visible: if a replace to Hidden only added bits, the
        // file would read as read-only, archive and hidden together.
        ASSERT_TRUE(ReplaceAttributes(file, attr::ReadOnly | attr::Archive, error))
            << error.message();
        ASSERT_EQ(WithoutWineArchive(ReadAttributes(file)),
                  WithoutWineArchive(attr::ReadOnly | attr::Archive));
        ASSERT_TRUE(ReplaceAttributes(file, value, error)) << error.message();
        const std::uint32_t read = WithoutWineArchive(ReadAttributes(file));
        // Zero counts as Normal, because masking archive can leave no bit at all.
        EXPECT_EQ(read == 0 ? attr::Normal : read, value);
    }
}

TEST_F(FileAttributes, FolderKeepsItsDirectoryBit) {
    struct Case {
        std::uint32_t value, expected;
    };
    const Case cases[] = {
        {attr::Normal, attr::Directory},
        {attr::Hidden, attr::Directory | attr::Hidden},
        {attr::System, attr::Directory | attr::System},
        {attr::ReadOnly, attr::Directory | attr::ReadOnly},
    };
    for (const Case& c : cases) {
        if (c.value == attr::ReadOnly && RunningUnderWine())
            continue; // Wine ignores read-only on folders.
        SCOPED_TRACE(testing::Message() << "value 0x" << std::hex << c.value);
        const NativePath sub = folder.AddFolder("sub" + std::to_string(c.value));
        std::error_code error;
        ASSERT_TRUE(ReplaceAttributes(sub, attr::Hidden | attr::System, error)) << error.message();
        // The second write has to clear what the first one set: after Hidden, system must be gone.
        // Directory is in no written value, yet every read must show it.
        ASSERT_TRUE(ReplaceAttributes(sub, c.value, error)) << error.message();
        EXPECT_EQ(ReadAttributes(sub), c.expected);
    }
}

TEST_F(FileAttributes, ReadOnlyFolderStillTakesNewFiles) {
    if (RunningUnderWine())
        GTEST_SKIP() << "Wine ignores read-only on folders";
    const NativePath sub = folder.AddFolder("sub");
    std::error_code error;
    ASSERT_TRUE(ReplaceAttributes(sub, attr::ReadOnly, error)) << error.message();
    EXPECT_EQ(ReadAttributes(sub), attr::Directory | attr::ReadOnly);
    EXPECT_NO_THROW(folder.AddFile(std::filesystem::path("sub") / "inside.txt", "x"));
}

TEST_F(FileAttributes, ReportsAMissingPath) {
    const NativePath missing = folder.Path("missing.txt");
    EXPECT_EQ(ReadAttributes(missing), attr::Invalid);
    std::error_code error;
    EXPECT_FALSE(ReplaceAttributes(missing, attr::Hidden, error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

} // namespace
