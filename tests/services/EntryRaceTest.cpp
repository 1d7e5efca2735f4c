// A change reaches the entry that was read and nothing else, whatever another program does to
// its name or its metadata meanwhile; a rename never leaves two names.
#include "DosAttrib.h"
#include "Entry.h"
#include "EntryError.h"
#include "FileAttributes.h"
#include "FolderReader.h"
#include "LinuxTestSupport.h"
#include "Rename.h"
#include "SystemCallHooks.h"
#include "TempFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct timespec ModifiedOf(const NativePath& path) {
    struct stat facts {};
    EXPECT_EQ(lstat(path.c_str(), &facts), 0) << path;
    return facts.st_mtim;
}

class EntryRace : public testing::Test {
protected:
    void SetUp() override {
        if (!HasUserExtendedAttributes(folder.Path()))
            GTEST_SKIP() << "this file system keeps no user extended attributes";
    }
    TempFolder folder;
    ScopedHooks hooks;
};

// Between two writes of one change, another program moves the entry away and puts something
// else under its name: the rest of the change still lands on the entry read. Both ways of holding
// an entry are taken: opened for reading on a local disk (the record, then the permissions), and
// opened as a path only through FUSE (NTFS's bits, then its creation time).
TEST_F(EntryRace, ASwapBetweenTwoStepsCannotRedirectTheSecond) {
    struct Swap {
        const char* what;
        std::function<void(const NativePath& name, const NativePath& outside)> putInPlace;
    };
    const Swap swaps[] = {
        {"a link to a file outside",
         [](const NativePath& name, const NativePath& outside) {
             ASSERT_EQ(symlink(outside.c_str(), name.c_str()), 0);
         }},
        {"a folder", [](const NativePath& name, const NativePath&) { fs::create_directory(name); }},
    };
    const UtcMilliseconds created = 981'173'106'789;
    for (const bool throughFuse : {false, true}) {
        std::unique_ptr<ScopedMount> ntfs;
        NativePath root = folder.Path();
        if (throughFuse) {
            ntfs = std::make_unique<ScopedMount>("ntfs-3g");
            if (!ntfs->mounted()) {
                ADD_FAILURE() << ntfs->why();
                continue;
            }
            root = ntfs->Path();
        }
        for (const Swap& swap : swaps) {
            SCOPED_TRACE(std::string(swap.what) + (throughFuse ? ", NTFS" : ", local disk"));
            TempFolder elsewhere;
            const NativePath outside = elsewhere.AddFile("outside.txt");
            ASSERT_EQ(chmod(outside.c_str(), 0600), 0);
            const NativePath name = root + "/c.txt";
            const NativePath moved = root + "/moved.txt";
            close(open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
            ASSERT_EQ(chmod(name.c_str(), 0644), 0);
            const EntryState seen = StateOf(name);
            Hooks().afterSetxattr = [&](const char*) {
                fs::rename(name, moved);
                swap.putInPlace(name, outside);
            };
            EntryChange change;
            change.attributes = attr::Hidden | (throughFuse ? 0 : attr::ReadOnly);
            if (throughFuse)
                change.created = created;
            const ChangeOutcome outcome = ChangeEntry(name, seen, change);
            EXPECT_TRUE(outcome.succeeded()) << outcome.attributes.message();

            const EntryState after = StateOf(moved);
            EXPECT_EQ(*after.attributes & attr::Hidden, attr::Hidden);
            if (throughFuse)
                EXPECT_EQ(after.created, created) << "the file read takes the whole change";
            else
                EXPECT_EQ(ModeOf(moved), 0444) << "the file read takes the whole change";
            EXPECT_EQ(ModeOf(outside), 0600) << "nothing reaches what was put in its place";
            EXPECT_EQ(StoredValue(outside), "");
            struct stat inPlace {};
            ASSERT_EQ(lstat(name.c_str(), &inPlace), 0);
            if (S_ISDIR(inPlace.st_mode)) {
                EXPECT_EQ(*StateOf(name).attributes & attr::Hidden, 0u);
                EXPECT_NE(StateOf(name).created, created);
            }
            fs::remove(name);
            ASSERT_EQ(chmod(moved.c_str(), 0644), 0);
            fs::remove(moved);
        }
    }
}

// Whatever another program changed after the entry was read, nothing of the change is written.
// Read by its path or read and held: either way, a change made outside between the read and the
// change is never undone unseen, and a file made anew is never written.
TEST_F(EntryRace, AnEntryChangedSinceItWasReadIsLeftAlone) {
    struct OutsideChange {
        const char* what;
        std::function<void(const NativePath& path)> make;
        std::error_code refusal;
        // Held, the entry read is still the one written: its name taken away is a change of it.
        std::error_code heldRefusal = refusal;
    };
    const OutsideChange changes[] = {
        {"touch", [](const NativePath& path) { ASSERT_EQ(utimes(path.c_str(), nullptr), 0); },
         EntryError::ChangedSince},
        {"chmod", [](const NativePath& path) { ASSERT_EQ(chmod(path.c_str(), 0600), 0); },
         EntryError::ChangedSince},
        {"a record stored by another program", [](const NativePath& path) { Store(path, "0x4"); },
         EntryError::ChangedSince},
        {"the file made anew under its name",
         [this](const NativePath& path) {
             fs::remove(path);
             folder.AddFile(fs::path(path).filename());
         },
         EntryError::NowOther, EntryError::ChangedSince},
        {"another file moved over it",
         [this](const NativePath& path) {
             const NativePath other = folder.AddFile("other.txt");
             ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
         },
         EntryError::NowOther, EntryError::ChangedSince},
    };
    for (const bool held : {false, true})
        for (const OutsideChange& outside : changes) {
            SCOPED_TRACE(held ? "held" : "by its path");
            SCOPED_TRACE(outside.what);
            const NativePath path = folder.AddFile("c.txt");
            ASSERT_EQ(chmod(path.c_str(), 0644), 0);
            HeldEntry entry;
            EntryState seen;
            std::error_code error;
            ASSERT_TRUE(held ? ReadHeldEntry(path, EntryKind::File, entry, seen, error)
                             : ReadEntryState(path, seen, error))
                << error.message();
            // A moment later, so that the status change time moves on every file system.
            usleep(20'000);
            outside.make(path);
            const std::string recordBefore = StoredValue(path);
            const mode_t modeBefore = ModeOf(path);
            const struct timespec modifiedBefore = ModifiedOf(path);

            EntryChange change;
            change.modified = 946'684'800'000; // 2000-01-01
            change.attributes = attr::Hidden | attr::ReadOnly;
            const ChangeOutcome outcome =
                held ? ChangeEntry(entry, path, seen, change) : ChangeEntry(path, seen, change);
            EXPECT_EQ(outcome.refused, held ? outside.heldRefusal : outside.refusal)
                << outcome.refused.message();
            EXPECT_EQ(StoredValue(path), recordBefore);
            EXPECT_EQ(ModeOf(path), modeBefore);
            EXPECT_EQ(ModifiedOf(path).tv_sec, modifiedBefore.tv_sec);
            EXPECT_EQ(ModifiedOf(path).tv_nsec, modifiedBefore.tv_nsec);
            fs::remove(path);
        }
}

// A link found where a file was listed is another entry: it is neither followed nor read as the
// file.
TEST_F(EntryRace, ALinkWhereAFileWasListedIsNotHeld) {
    const NativePath outside = folder.AddFile("outside.txt");
    const NativePath path = ChildOf(folder.Path(), "c.txt");
    ASSERT_EQ(symlink(outside.c_str(), path.c_str()), 0);
    HeldEntry entry;
    EntryState seen;
    std::error_code error;
    EXPECT_FALSE(ReadHeldEntry(path, EntryKind::File, entry, seen, error));
    EXPECT_EQ(error, EntryError::NowOther) << error.message();
    // Listed as a link, it is held as itself.
    ASSERT_TRUE(ReadHeldEntry(path, EntryKind::Link, entry, seen, error)) << error.message();
    EXPECT_EQ(seen.kind, EntryKind::Link);
}

// A file made anew under a name is another entry even where the file system hands it the freed
// index number, as ext4 does.
TEST_F(EntryRace, AFileMadeAnewIsAnotherEntry) {
    const NativePath path = folder.AddFile("c.txt");
    const EntryIdentity first = StateOf(path).identity;
    fs::remove(path);
    folder.AddFile("c.txt");
    const EntryIdentity second = StateOf(path).identity;
    if (first.birthNanoseconds == 0)
        GTEST_SKIP() << "this file system keeps no birth time";
    EXPECT_FALSE(SameEntry(first, second));
}

// The listing names each entry by its own identity, the one a read of the entry gives, on every
// kind of volume (FAT and exFAT through FUSE give readdir a made-up index number).
TEST(ListingIdentity, IsTheEntrysOwnOnEveryVolume) {
    for (const char* kind : {"", "fat-fuse", "exfat-fuse"}) {
        SCOPED_TRACE(*kind ? kind : "local disk");
        std::unique_ptr<ScopedMount> mount;
        TempFolder local;
        NativePath root = local.Path();
        if (*kind) {
            mount = std::make_unique<ScopedMount>(kind);
            if (!mount->mounted()) {
                ADD_FAILURE() << "could not mount: " << mount->why();
                continue;
            }
            root = mount->Path();
        }
        std::error_code error;
        ASSERT_EQ(mkdir((root + "/sub").c_str(), 0755), 0);
        if (*kind)
            mount->AddFile("c.txt", 0644);
        else
            local.AddFile("c.txt");
        std::vector<SubFolder> subFolders;
        std::vector<FolderEntry> files;
        ASSERT_FALSE(ReadFolder(root, &subFolders,
                                [&](FolderEntry&& entry) { files.push_back(std::move(entry)); }));
        ASSERT_EQ(files.size(), 1u);
        ASSERT_EQ(subFolders.size(), 1u);
        for (const FolderEntry* entry : {&files[0], &subFolders[0].entry}) {
            EXPECT_NE(entry->identity.index, 0u);
            EXPECT_EQ(entry->identity, StateOf(entry->path).identity) << entry->path;
        }
        // And so a change of a listed entry is made.
        EntryState seen = StateOf(files[0].path);
        ASSERT_FALSE(EntryChangedSince(false, files[0].identity, seen));
        EntryChange change;
        change.modified = 946'684'800'000;
        EXPECT_FALSE(ChangeEntry(files[0].path, seen, change).refused);
    }
}

// A step fails and putting back what was already written fails too: the outcome tells both
// reasons and what the entry is left with.
TEST_F(EntryRace, AFailedPuttingBackTellsWhatTheEntryIsLeftWith) {
    const NativePath path = folder.AddFile("c.txt");
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    Store(path, "0x2"); // hidden
    const EntryState seen = StateOf(path);
    // The record is written (system), the permissions are refused, and the record cannot be put
    // back.
    int recordWrites = 0;
    Hooks().fsetxattr = [&](const std::function<int()>& call) {
        if (++recordWrites == 1)
            return call();
        errno = EIO;
        return -1;
    };
    Hooks().fchmod = [](const std::function<int()>&) {
        errno = ENOSPC;
        return -1;
    };
    EntryChange change;
    change.attributes = attr::System | attr::ReadOnly;
    const ChangeOutcome outcome = ChangeEntry(path, seen, change);
    Hooks() = {};
    EXPECT_EQ(outcome.attributes, std::errc::no_space_on_device);
    ASSERT_TRUE(outcome.putBack);
    EXPECT_EQ(outcome.putBack->what, "its stored record");
    EXPECT_EQ(outcome.putBack->reason, std::errc::io_error);
    EXPECT_EQ(outcome.putBack->attributesLeft, attr::System)
        << "the new record stayed; the permissions, which make a file read-only, never changed";
    // A Samba share reads the record alone: to it the file is read-only now.
    EXPECT_EQ(outcome.putBack->recordLeft, attr::System | attr::ReadOnly);
}

class RenameRace : public EntryRace {};

TEST_F(RenameRace, AReplacedEntryIsNotRenamed) {
    const NativePath path = folder.AddFile("c.txt");
    const EntryIdentity shown = StateOf(path).identity;
    fs::remove(path);
    folder.AddFile("c.txt");
    std::error_code error;
    EXPECT_FALSE(RenameWithoutReplacing(path, shown, folder.Path("d.txt"), error));
    EXPECT_EQ(error, EntryError::NowOther);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(folder.Path("d.txt")));
}

// Where the file system cannot rename without replacing, a link is made under the new name and
// the old name removed: when that removal fails, the new name goes again, or the failure says
// that both stayed.
TEST_F(RenameRace, ALinkAndRemoveNeverLeavesTwoNamesUntold) {
    struct Case {
        const char* what;
        bool newNameRemovable;
        std::error_code expected;
        bool bothNamesLeft;
    };
    const Case cases[] = {
        {"the new name removed again", true, std::make_error_code(std::errc::io_error), false},
        {"the new name cannot be removed either", false, EntryError::BothNamesLeft, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const NativePath from = folder.AddFile("a.txt");
        const NativePath to = folder.Path("b.txt");
        const EntryIdentity shown = StateOf(from).identity;
        Hooks().renameat2 = [](const char*, const char*) {
            errno = EINVAL;
            return -1;
        };
        Hooks().unlink = [&](const char* path) {
            if (path == from || !test.newNameRemovable) {
                errno = EIO;
                return -1;
            }
            return ::unlinkat(AT_FDCWD, path, 0);
        };
        std::error_code error;
        EXPECT_FALSE(RenameWithoutReplacing(from, shown, to, error));
        Hooks() = {};
        EXPECT_EQ(error, test.expected) << error.message();
        EXPECT_TRUE(fs::exists(from));
        EXPECT_EQ(fs::exists(to), test.bothNamesLeft);
        fs::remove(from);
        fs::remove(to);
    }
}

} // namespace
