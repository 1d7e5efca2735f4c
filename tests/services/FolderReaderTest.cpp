#include "FolderReader.h"
#include "PlayDates.h"
#include "TempFolder.h"
#ifndef _WIN32
#include "LinuxTestSupport.h"
#endif

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// The names of the entries that are not folders; the folders into `subFolders` in the same pass.
std::set<NativePath> NonFolderNames(const NativePath& folder, std::error_code& error,
                                    std::vector<SubFolder>* subFolders = nullptr) {
    std::set<NativePath> names;
    error = ReadFolder(folder, subFolders, [&](FolderEntry&& entry) {
        // Checked for each entry in every test that lists through this helper: the path must be
        // the folder joined with the entry's name.
        EXPECT_EQ(entry.path, ChildOf(folder, entry.name));
        names.insert(entry.name);
    });
    return names;
}

const SubFolder* Named(const std::vector<SubFolder>& folders, const NativePath& name) {
    const auto found = std::find_if(folders.begin(), folders.end(),
                                    [&](const SubFolder& sub) { return sub.entry.name == name; });
    // The pointer leads into the caller's vector, so it holds only while that vector lives and is
    // not changed.
    return found == folders.end() ? nullptr : &*found;
}

TEST(FolderReader, ReadsFilesAndFoldersApartHiddenOnesIncluded) {
    TempFolder folder;
    const std::filesystem::path unicode = u8"\u00fcn\u00efcode \u65e5\u672c.txt";
    folder.AddFile("a.txt");
    folder.AddFile(".hidden");
    folder.AddFile(unicode);
    folder.AddFolder("sub");
    // This makes sub differ from empty. Where links count sub-folders, empty has 2 (its name and
    // its own dot) and sub has 3, the third being the dot-dot of inner. As inner is not a direct
    // child, it must not be listed, which leaves two folders.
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
    // Both links belong with the non-folders, even the one whose target is a folder, and the
    // dangling one must not turn into an error.
    EXPECT_EQ(NonFolderNames(folder.Path(), error, &folders),
              (std::set<NativePath>{"dangling", "to-folder"}));
    ASSERT_FALSE(error) << error.message();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_TRUE(Named(folders, "target"));
}
#endif

// 2001-02-03 and 2020-01-01 UTC: a last access older than the last change, which a read moves.
constexpr std::int64_t LongAgoMs = 981'158'400'000;
constexpr std::int64_t ModifiedMs = 1'577'836'800'000;

// A folder with a file and a folder in it, last accessed long before it was last modified.
NativePath FolderAccessedLongAgo(TempFolder& temp) {
    temp.AddFolder("looked at/inner");
    temp.AddFile("looked at/a.txt", "some contents");
    const NativePath folder = temp.Path("looked at");
    SetStampsForTest(folder, ModifiedMs, LongAgoMs);
    return folder;
}

EntryState FolderState(const NativePath& folder) {
    EntryState state;
    std::error_code error;
    EXPECT_TRUE(ReadEntryState(folder, state, error)) << error.message();
    return state;
}

void ListEveryWay(const NativePath& folder) {
    std::error_code error;
    std::vector<SubFolder> folders;
    NonFolderNames(folder, error, &folders);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(folders.size(), 1u);
    EXPECT_FALSE(ReadFolder(folder, &folders, {}));
    EXPECT_FALSE(ReadFolder(folder, nullptr, [](FolderEntry&&) {}));
}

// Listing a folder the user owns moves none of its times, its status change time included.
TEST(FolderReader, ListingLeavesEveryTimeOfTheFolderAsItWas) {
    TempFolder temp;
    const NativePath folder = FolderAccessedLongAgo(temp);
    const EntryState before = FolderState(folder);
    ASSERT_EQ(before.accessed, LongAgoMs);
    ListEveryWay(folder);
    const EntryState after = FolderState(folder);
    EXPECT_EQ(after.accessedExact, before.accessedExact);
    EXPECT_EQ(after.modifiedExact, before.modifiedExact);
    // Wine's listing marks the folder all the same, and putting its last access back is a change
    // of status to the Linux kernel below.
    if (!RunningUnderWine()) {
        EXPECT_EQ(after.metadataChanged, before.metadataChanged);
    }
    EXPECT_EQ(after.created, before.created);
    EXPECT_EQ(FolderAccessedTime(folder), LocalDateTimeAt(LongAgoMs));
}

#ifndef _WIN32
// Only a folder's owner may read it unmarked: another user's folder is marked as accessed by the
// kernel (here, where reads mark what was changed since it was last read), and is shown with the
// last access it had before the program looked.
TEST(FolderReader, AnotherUsersFolderShowsTheAccessItHadBeforeTheListing) {
    TempFolder temp;
    const NativePath folder = FolderAccessedLongAgo(temp);
    ASSERT_EQ(chmod(temp.Path().c_str(), 0755), 0);
    EXPECT_TRUE(AsNobody([&] {
        ListEveryWay(folder);
        const bool marked = FolderState(folder).accessed != LongAgoMs;
        return marked && FolderAccessedTime(folder) == LocalDateTimeAt(LongAgoMs);
    }));
}
#endif

TEST(FolderReader, TellsWhyAFolderCannotBeRead) {
    TempFolder folder;
    const NativePath file = folder.AddFile("plain.txt");
    // Two different failures: a path that does not exist, and one that exists but is a file.
    for (const NativePath& missing : {folder.Path("gone"), file}) {
        std::error_code error;
        EXPECT_TRUE(NonFolderNames(missing, error).empty());
        EXPECT_TRUE(error);
        std::vector<SubFolder> folders;
        // The callback is empty here, so the read has to fail before it has any entry to hand
        // over.
        EXPECT_TRUE(ReadFolder(missing, &folders, {}));
        EXPECT_TRUE(folders.empty());
    }
}

TEST(FolderReader, AnEmptyFolderIsReadWithoutError) {
    TempFolder folder;
    std::error_code error;
    // A failed read also gives an empty set, so only the error checked next tells the two apart.
    EXPECT_TRUE(NonFolderNames(folder.Path(), error).empty());
    EXPECT_FALSE(error) << error.message();
}

} // namespace
