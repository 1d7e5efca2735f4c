#include "FolderReader.h"
#include "TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

// The names of the entries that are not folders; the folders into `subFolders` in the same pass.
std::set<NativePath> NonFolderNames(const NativePath& folder, std::error_code& error,
                                    std::vector<SubFolder>* subFolders = nullptr) {
    std::set<NativePath> names;
    error = ReadFolder(folder, subFolders, [&](FolderEntry&& entry) {
        EXPECT_EQ(entry.path, ChildOf(folder, entry.name));
        names.insert(entry.name);
    });
    return names;
}

const SubFolder* Named(const std::vector<SubFolder>& folders, const NativePath& name) {
    const auto found = std::find_if(folders.begin(), folders.end(),
                                    [&](const SubFolder& sub) { return sub.entry.name == name; });
    return found == folders.end() ? nullptr : &*found;
}

TEST(FolderReader, ReadsFilesAndFoldersApartHiddenOnesIncluded) {
    TempFolder folder;
    const std::filesystem::path unicode = u8"\u00fcn\u00efcode \u65e5\u672c.txt";
    folder.AddFile("a.txt");
    folder.AddFile(".hidden");
    folder.AddFile(unicode);
    folder.AddFolder("sub");
    folder.AddFolder("sub/inner");
    folder.AddFolder("empty");

    std::error_code error;
    std::vector<SubFolder> folders;
    EXPECT_EQ(NonFolderNames(folder.Path(), error, &folders),
              (std::set<NativePath>{NativePath(std::filesystem::path("a.txt").native()),
                                    NativePath(std::filesystem::path(".hidden").native()),
                                    unicode.native()}));
    ASSERT_FALSE(error) << error.message();
    ASSERT_EQ(folders.size(), 2u);
    const SubFolder* sub = Named(folders, std::filesystem::path("sub").native());
    const SubFolder* empty = Named(folders, std::filesystem::path("empty").native());
    ASSERT_TRUE(sub && empty);
    EXPECT_EQ(sub->entry.path, folder.Path("sub"));
    EXPECT_TRUE(sub->mayHaveSubFolders);
#ifndef _WIN32
    // Linux file systems count a folder's sub-folders in its links; the listing gives the inode.
    EXPECT_FALSE(empty->mayHaveSubFolders);
    struct stat facts;
    ASSERT_EQ(stat(folder.Path("sub").c_str(), &facts), 0);
    EXPECT_EQ(sub->entry.identity.index, facts.st_ino);
#endif
}

#ifndef _WIN32
// Where a link leads is never looked up: following it would mark it as accessed.
TEST(FolderReader, ALinkIsAnEntryOfItsOwnWhereverItLeads) {
    TempFolder folder;
    folder.AddFolder("target");
    std::filesystem::create_directory_symlink(folder.Path("target"), folder.Path("to-folder"));
    std::filesystem::create_symlink(folder.Path("nowhere"), folder.Path("dangling"));

    std::error_code error;
    std::vector<SubFolder> folders;
    EXPECT_EQ(NonFolderNames(folder.Path(), error, &folders),
              (std::set<NativePath>{"dangling", "to-folder"}));
    ASSERT_FALSE(error) << error.message();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_TRUE(Named(folders, "target"));
}

// Reading a folder is looking at it: its last-access time stays as it was, also where the
// kernel would mark it (an access time older than its modified time).
TEST(FolderReader, LeavesTheFoldersAccessTimeAlone) {
    TempFolder folder;
    folder.AddFile("inside.txt");
    const timespec times[2] = {{1'000'000'000, 0}, {1'500'000'000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.Path().c_str(), times, 0), 0);
    std::error_code error;
    EXPECT_EQ(NonFolderNames(folder.Path(), error), (std::set<NativePath>{"inside.txt"}));
    ASSERT_FALSE(error) << error.message();
    struct stat facts {};
    ASSERT_EQ(stat(folder.Path().c_str(), &facts), 0);
    EXPECT_EQ(facts.st_atim.tv_sec, 1'000'000'000);
}
#endif

TEST(FolderReader, TellsWhyAFolderCannotBeRead) {
    TempFolder folder;
    const NativePath file = folder.AddFile("plain.txt");
    for (const NativePath& missing : {folder.Path("gone"), file}) {
        std::error_code error;
        EXPECT_TRUE(NonFolderNames(missing, error).empty());
        EXPECT_TRUE(error);
        std::vector<SubFolder> folders;
        EXPECT_TRUE(ReadFolder(missing, &folders, {}));
        EXPECT_TRUE(folders.empty());
    }
}

TEST(FolderReader, AnEmptyFolderIsReadWithoutError) {
    TempFolder folder;
    std::error_code error;
    EXPECT_TRUE(NonFolderNames(folder.Path(), error).empty());
    EXPECT_FALSE(error) << error.message();
}

} // namespace
