/*
 * Runs RenameWithoutReplacing on real entries and judges it by what the file system holds
 * afterwards as well as by the returned error. Each test builds its own TempFolder, so the tests
 * share no state and can run in any order. The source identity is passed empty throughout.
 */
#include "Rename.h"
#include "TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string, so the tests compare with content that is
// not empty.
std::string ContentOf(const NativePath& path) {
    std::ifstream in{std::filesystem::path(path), std::ios::binary};
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(Rename, RenamesFilesAndFolders) {
    TempFolder folder;
    const NativePath file = folder.AddFile("old.txt", "old");
    std::error_code error;
    ASSERT_TRUE(RenameWithoutReplacing(file, {}, folder.Path("new.txt"), error)) << error.message();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ContentOf(folder.Path("new.txt")), "old");

    const NativePath sub = folder.AddFolder("sub");
    ASSERT_TRUE(RenameWithoutReplacing(sub, {}, folder.Path("renamed"), error)) << error.message();
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path("renamed")));
}

TEST(Rename, NeverReplacesAndLeavesBothIntact) {
    TempFolder folder;
    const NativePath source = folder.AddFile("a.txt", "first");
    const NativePath target = folder.AddFile("b.txt", "second");
    const NativePath emptyFolder = folder.AddFolder("empty");
    // A plain rename would silently replace the file and refuse the folder with a different error;
    // here both must give file_exists.
    for (const NativePath& taken : {target, emptyFolder}) {
        std::error_code error;
        EXPECT_FALSE(RenameWithoutReplacing(source, {}, taken, error));
        EXPECT_EQ(error, std::errc::file_exists) << error.message();
    }
    EXPECT_EQ(ContentOf(source), "first");
    EXPECT_EQ(ContentOf(target), "second");
    EXPECT_TRUE(std::filesystem::is_directory(emptyFolder));
}

TEST(Rename, ReportsAMissingSource) {
    TempFolder folder;
    std::error_code error;
    EXPECT_FALSE(RenameWithoutReplacing(folder.Path("missing"), {}, folder.Path("other"), error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

} // namespace
