// Putting entries back after a change: exactly as they were, only when nobody changed them since,
// and the name too.
#include "PutBack.h"
#include "DosAttrib.h"
#include "EntryError.h"
#include "FileAttributes.h"
#include "HomeFolder.h"
#include "LinuxTestSupport.h"
#include "Rename.h"
#include "SystemCallHooks.h"
#include "TempFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Every entry of a compact list, decoded.
std::vector<JournalEntry> Decoded(const CompactEntries& entries) {
    std::vector<JournalEntry> all;
    for (std::size_t block = 0; block < entries.blockCount(); ++block)
        for (JournalEntry& entry : entries.Block(block))
            all.push_back(std::move(entry));
    return all;
}

// A failed read marks the test as failed but does not stop it, so the caller goes on with whatever
// the state then holds.
EntryState StateOf(const NativePath& path) {
    EntryState state;
    std::error_code error;
    EXPECT_TRUE(ReadEntryState(path, state, error)) << error.message();
    return state;
}

void SetExactTimes(const NativePath& path, timespec modified, timespec accessed) {
    // utimensat expects the access time first and the modification time second, the reverse of
    // this function's parameters.
    const timespec times[2] = {accessed, modified};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// What a put-back must give back exactly.
struct OnDisk {
    // The inode's change time is left out: the system moves it on each put-back, so it could never
    // compare equal.
    ExactTime modified, accessed;
    mode_t mode;
    std::string record;
    friend bool operator==(const OnDisk&, const OnDisk&) = default;
};

OnDisk OnDiskOf(const NativePath& path) {
    const EntryState state = StateOf(path);
    return {state.modifiedExact, state.accessedExact, ModeOf(path), StoredValue(path)};
}

// Hidden with its creation time, and every time to the nanosecond.
const EntryChange HiddenIn2001{
    981'173'106'789, 1'000'000'000'123, 1'100'000'000'456, attr::Hidden, {}};

class PutBack : public testing::Test {
protected:
    void SetUp() override {
        // A skip here returns from SetUp before the journal folder is set, and the test body does
        // not run.
        if (!HasUserExtendedAttributes(files.Path()))
            GTEST_SKIP() << "this file system keeps no user extended attributes";
        PointJournalFolderAt(state.Path());
    }

    // A file with odd nanoseconds, read-only and system.
    NativePath MadeFile(const std::string& name) {
        // The order matters. The times come after the content, as writing moves the modification
        // time. The permissions come last, as an owner who is not root cannot write a user
        // attribute on a 0444 file; chmod leaves both times as set.
        const NativePath path = files.AddFile(name, "content");
        Store(path, FormatDosAttrib(attr::System | attr::ReadOnly, 130'000'000'000'000'000));
        // 987'654'321 ns is no whole number of milliseconds: a put-back that went through the
        // milliseconds of an EntryChange would give 987'000'000 and fail the comparison.
        SetExactTimes(path, {1'234'567'890, 987'654'321}, {1'300'000'000, 1});
        EXPECT_EQ(chmod(path.c_str(), 0444), 0);
        return path;
    }

    // Changes the file as "Apply!" does, renamed to `newName` when one is given: the entry as
    // the undo keeps it.
    JournalEntry Changed(const NativePath& path, const EntryChange& change,
                         const std::string& newName = "") {
        // The state before must be read first, since the next steps overwrite it on disk.
        JournalEntry entry{
            path, newName.empty() ? NativePath() : files.Path(newName), StateOf(path), {}};
        // This forecast is replaced below by the state really found, which is what ExactlyAsLeft
        // is tested against.
        entry.after = ExpectedAfter(entry.before, change);
        EXPECT_TRUE(ChangeEntry(path, entry.before, change).succeeded());
        // The attributes change under the old name and the rename follows, so `at` tracks where
        // the entry is now.
        NativePath at = path;
        std::error_code error;
        if (!newName.empty()) {
            EXPECT_TRUE(
                RenameWithoutReplacing(path, entry.before.identity, entry.renamedTo, error));
            at = entry.renamedTo;
        }
        // value() throws when no state comes back, which fails the test instead of going on with
        // an empty one.
        entry.after = StateLeft(entry, at, true).value();
        return entry;
    }

    // A folder that was never created counts as holding no journal; is_empty would throw on it.
    bool NoJournalLeft() const {
        return !std::filesystem::exists(JournalFolder()) ||
               std::filesystem::is_empty(JournalFolder());
    }

    // Two folders keep journals from appearing among the entries under test.
    TempFolder files;
    TempFolder state;
};

TEST_F(PutBack, UndoGivesBackEveryPartAndTheNameAndCanItselfBeUndone) {
    const NativePath path = MadeFile("a.txt");
    const OnDisk before = OnDiskOf(path);
    const JournalEntry done = Changed(path, HiddenIn2001, "b.md");
    const OnDisk after = OnDiskOf(done.renamedTo);
    ASSERT_NE(after, before);

    ChangeJournal journal;
    PutBackOutcome undone;
    ASSERT_FALSE(PutBackAll(CompactEntries({done}), PutBackRule::ExactlyAsLeft, &journal, undone));
    EXPECT_TRUE(undone.leftAlone.empty());
    EXPECT_TRUE(undone.failed.empty());
    EXPECT_FALSE(std::filesystem::exists(done.renamedTo));
    EXPECT_EQ(OnDiskOf(path), before);
    EXPECT_TRUE(NoJournalLeft());

    // The undo is a change like any other: undone, it gives back what the change made.
    ASSERT_EQ(undone.done.size(), 1u);
    EXPECT_EQ(Decoded(undone.done)[0].path, done.renamedTo);
    EXPECT_EQ(Decoded(undone.done)[0].renamedTo, path);
    PutBackOutcome redone;
    ASSERT_FALSE(PutBackAll(undone.done, PutBackRule::ExactlyAsLeft, &journal, redone));
    EXPECT_TRUE(redone.leftAlone.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(OnDiskOf(done.renamedTo), after);
}

TEST_F(PutBack, UndoLeavesAloneWhatWasChangedSinceOrIsAnotherEntryOrGone) {
    struct Case {
        const char* name;
        std::function<void(const NativePath&)> meanwhile;
        std::error_code why;
    };
    const Case cases[] = {
        {"time",
         [](const NativePath& p) {
             SetExactTimes(p, {5, 5}, {5, 5});
         },
         EntryError::ChangedSince},
        {"permissions", [](const NativePath& p) { chmod(p.c_str(), 0600); },
         EntryError::ChangedSince},
        {"record", [](const NativePath& p) { Store(p, FormatDosAttrib(attr::System, 1)); },
         EntryError::ChangedSince},
        {"replaced",
         [](const NativePath& p) {
             std::filesystem::remove(p);
             std::ofstream(std::filesystem::path(p)) << "new";
         },
         EntryError::NowOther},
        {"removed", [](const NativePath& p) { std::filesystem::remove(p); },
         std::make_error_code(std::errc::no_such_file_or_directory)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NativePath path = MadeFile(c.name);
        const JournalEntry done = Changed(path, HiddenIn2001);
        c.meanwhile(path);
        const bool there = std::filesystem::exists(path);
        const OnDisk meanwhile = there ? OnDiskOf(path) : OnDisk{};
        ChangeJournal journal;
        PutBackOutcome outcome;
        ASSERT_FALSE(
            PutBackAll(CompactEntries({done}), PutBackRule::ExactlyAsLeft, &journal, outcome));
        EXPECT_TRUE(outcome.done.empty());
        ASSERT_EQ(outcome.leftAlone.size(), 1u);
        EXPECT_EQ(outcome.leftAlone[0].path, path);
        EXPECT_EQ(outcome.leftAlone[0].why, c.why) << outcome.leftAlone[0].why.message();
        if (there) {
            EXPECT_EQ(OnDiskOf(path), meanwhile);
        }
    }
}

TEST_F(PutBack, ACutShortChangeIsPutBackFromAnyPointButNotOverAnotherChange) {
    // How far the change got: nothing, the times alone, everything but the name, everything.
    struct Case {
        const char* name;
        EntryChange made;
        bool renamed;
    };
    const Case cases[] = {
        {"nothing", {}, false},
        {"times",
         {std::nullopt, HiddenIn2001.modified, HiddenIn2001.accessed, std::nullopt, {}},
         false},
        {"all but the name", HiddenIn2001, false},
        {"all", HiddenIn2001, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NativePath path = MadeFile(c.name);
        const OnDisk before = OnDiskOf(path);
        JournalEntry journaled{path, path + ".new", StateOf(path), {}};
        journaled.after = ExpectedAfter(journaled.before, HiddenIn2001);
        ASSERT_TRUE(ChangeEntry(path, journaled.before, c.made).succeeded());
        std::error_code error;
        if (c.renamed) {
            ASSERT_TRUE(RenameWithoutReplacing(path, {}, journaled.renamedTo, error));
        }

        PutBackOutcome outcome;
        ASSERT_FALSE(
            PutBackAll(CompactEntries({journaled}), PutBackRule::LeftByChange, nullptr, outcome));
        EXPECT_TRUE(outcome.leftAlone.empty());
        EXPECT_FALSE(std::filesystem::exists(journaled.renamedTo));
        EXPECT_EQ(OnDiskOf(path), before);
    }

    // A time that neither side had is someone else's change.
    const NativePath path = MadeFile("other");
    JournalEntry journaled{path, {}, StateOf(path), {}};
    journaled.after = ExpectedAfter(journaled.before, HiddenIn2001);
    SetExactTimes(path, {7, 7}, {1'300'000'000, 1});
    const OnDisk meanwhile = OnDiskOf(path);
    PutBackOutcome outcome;
    ASSERT_FALSE(
        PutBackAll(CompactEntries({journaled}), PutBackRule::LeftByChange, nullptr, outcome));
    ASSERT_EQ(outcome.leftAlone.size(), 1u);
    EXPECT_EQ(outcome.leftAlone[0].why, EntryError::ChangedSince);
    EXPECT_EQ(OnDiskOf(path), meanwhile);
}

TEST_F(PutBack, AReadOnlyFileCutShortWithItsLentPermissionIsMadeReadOnlyAgain) {
    // As its owner, not root: the record of a read-only file is written with the owner's write
    // permission lent for the moment. Cut short there, the file has that permission.
    const NativePath path = MadeFile("lent.txt");
    const OnDisk before = OnDiskOf(path);
    const EntryChange keptReadOnly{981'173'106'789, std::nullopt, std::nullopt, attr::ReadOnly, {}};
    JournalEntry journaled{path, {}, StateOf(path), {}};
    journaled.after = ExpectedAfter(journaled.before, keptReadOnly);
    ASSERT_EQ(journaled.after.mode, 0444u);
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    Store(path, *journaled.after.storedRecord);

    const bool putBack = AsOrdinaryOwner({path, state.Path()}, [&] {
        PutBackOutcome outcome;
        return !PutBackAll(CompactEntries({journaled}), PutBackRule::LeftByChange, nullptr,
                           outcome) &&
               outcome.leftAlone.empty() && outcome.failed.empty();
    });
    EXPECT_TRUE(putBack);
    EXPECT_EQ(OnDiskOf(path), before);
}

TEST_F(PutBack, EntriesPutBackSideBySideAreToldAndRenamedInTheirOrder) {
    // Steps run out of order on several threads: every entry is put back all the same, the
    // names too, and what is told keeps the entries' order.
    constexpr int files = 64;
    std::vector<JournalEntry> done;
    std::vector<OnDisk> before;
    for (int n = 0; n < files; ++n) {
        const NativePath path = MadeFile("file" + std::to_string(n));
        before.push_back(OnDiskOf(path));
        done.push_back(Changed(path, HiddenIn2001, n % 7 == 0 ? "new" + std::to_string(n) : ""));
    }
    // Every fifth one is changed since by someone else.
    for (int n = 0; n < files; n += 5)
        SetExactTimes(done[n].renamedTo.empty() ? done[n].path : done[n].renamedTo, {5, 5}, {5, 5});
    bool together = false;
    const RunEach onThreads = [&](std::size_t count, bool mayRunTogether,
                                  const std::function<void(std::size_t)>& step) {
        together = mayRunTogether;
        std::vector<std::thread> threads;
        for (std::size_t first = 0; first < 4; ++first)
            threads.emplace_back([&, first] {
                for (std::size_t at = count - 1 - first; at < count; at -= 4)
                    step(at);
            });
        for (std::thread& thread : threads)
            thread.join();
    };
    ChangeJournal journal;
    PutBackOutcome outcome;
    ASSERT_FALSE(
        PutBackAll(CompactEntries(done), PutBackRule::ExactlyAsLeft, &journal, outcome, onThreads));
    EXPECT_TRUE(together);
    EXPECT_TRUE(outcome.failed.empty());
    ASSERT_EQ(outcome.leftAlone.size(), std::size_t{(files + 4) / 5});
    ASSERT_EQ(outcome.done.size(), files - outcome.leftAlone.size());
    const std::vector<JournalEntry> putBackEntries = Decoded(outcome.done);
    std::size_t putBack = 0;
    for (int n = 0; n < files; ++n) {
        SCOPED_TRACE(n);
        const NativePath& now = done[n].renamedTo.empty() ? done[n].path : done[n].renamedTo;
        if (n % 5 == 0) {
            EXPECT_EQ(outcome.leftAlone[n / 5].path, now);
            continue;
        }
        EXPECT_EQ(OnDiskOf(done[n].path), before[n]);
        EXPECT_EQ(putBackEntries[putBack].path, now);
        EXPECT_EQ(putBackEntries[putBack].renamedTo,
                  done[n].renamedTo.empty() ? NativePath() : done[n].path);
        ++putBack;
    }
    EXPECT_TRUE(NoJournalLeft());
}

// A stored record that cannot be read now is told as that, not as someone else's change: here as
// an ordinary user who may no longer read the file.
TEST_F(PutBack, ARecordThatCannotBeReadIsToldAsThat) {
    if (geteuid() != 0)
        GTEST_SKIP() << "taking the user nobody's permission away needs root";
    const NativePath path = MadeFile("unreadable.txt");
    const JournalEntry done = Changed(path, HiddenIn2001);
    ASSERT_EQ(chmod(files.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    EXPECT_TRUE(AsNobody([&] {
        PutBackOutcome outcome;
        return !PutBackAll(CompactEntries({done}), PutBackRule::ExactlyAsLeft, nullptr, outcome) &&
               outcome.leftAlone.size() == 1 &&
               outcome.leftAlone[0].why == std::errc::permission_denied;
    }));
}

// Putting back is all or nothing for each entry, like a change: whichever call fails, the entry
// is left as the change made it and the failure told; where returning it fails too, the report
// knows which part is which.
TEST_F(PutBack, AFailedUndoLeavesTheEntryAsTheChangeMadeIt) {
    const auto failing = [](int succeeding) {
        return [succeeding, calls = 0](const std::function<int()>& call) mutable {
            if (calls++ < succeeding)
                return call();
            errno = EIO;
            return -1;
        };
    };
    struct Case {
        const char* name;
        std::function<void()> hook;
        const char* halfLeft; // what could not be returned, if anything
    };
    const Case cases[] = {
        {"times", [&] { Hooks().setTimes = failing(0); }, nullptr},
        {"stored record", [&] { Hooks().fsetxattr = failing(0); }, nullptr},
        {"permissions", [&] { Hooks().fchmod = failing(0); }, nullptr},
        {"permissions, then returning the record",
         [&] {
             Hooks().fchmod = failing(0);
             Hooks().fsetxattr = failing(1);
         },
         "its stored record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NativePath path = MadeFile(std::string("fault ") + c.name);
        const JournalEntry done = Changed(path, HiddenIn2001);
        const OnDisk after = OnDiskOf(path);
        PutBackOutcome outcome;
        {
            ScopedHooks hooks;
            c.hook();
            ASSERT_FALSE(
                PutBackAll(CompactEntries({done}), PutBackRule::ExactlyAsLeft, nullptr, outcome));
        }
        ASSERT_EQ(outcome.failed.size(), 1u);
        EXPECT_EQ(outcome.failed[0].why, std::errc::io_error);
        if (!c.halfLeft) {
            EXPECT_FALSE(outcome.failed[0].halfLeft);
            EXPECT_EQ(OnDiskOf(path), after);
            continue;
        }
        ASSERT_TRUE(outcome.failed[0].halfLeft);
        EXPECT_EQ(outcome.failed[0].halfLeft->what, c.halfLeft);
        // The record put back stayed (read-only, system), the permissions did not: this program
        // and Wine see a system file, a Samba share a read-only one too.
        EXPECT_EQ(outcome.failed[0].halfLeft->attributesLeft, attr::System);
        EXPECT_EQ(outcome.failed[0].halfLeft->recordLeft, attr::System | attr::ReadOnly);
    }
}

} // namespace

namespace {

// A change as far as it got on a volume that keeps times in its own way: ext4 with small inodes
// keeps whole seconds and stops at 2038, FAT through FUSE keeps two-second steps and takes the
// modified time as the accessed one, NTFS keeps 100 nanoseconds. What the volume kept of the
// change is the change: a put-back gives back what was there, an undo too, and the state of the
// cut-short change counts it as changed, or half-changed, never as someone else's.
TEST(PutBackOnVolumes, WhatTheVolumeKeptOfTheChangeIsTheChange) {
    // 2050-01-01 00:00:00.123 (past what ext4's small inodes keep) and 2011-07-15 16:17:18.190.
    const UtcMilliseconds in2050 = 2'524'608'000'123, in2011 = 1'310'746'638'190;
    struct Step {
        const char* name;
        bool timesOnly; // cut short after the times, before the attributes
    };
    int volumesTried = 0;
    for (const char* kind : {"ext4-128", "fat-fuse", "exfat-fuse", "ntfs-3g"}) {
        SCOPED_TRACE(kind);
        ScopedMount volume(kind);
        if (!volume.mounted()) {
            std::printf("%s: skipped, %s\n", kind, volume.why().c_str());
            continue;
        }
        ++volumesTried;
        for (const Step& step : {Step{"whole", false}, Step{"times only", true}}) {
            SCOPED_TRACE(step.name);
            const NativePath path =
                volume.AddFile(std::string("f-") + (step.timesOnly ? "t" : "w"), 0644);
            SetExactTimes(path, {1'234'567'890, 987'654'321}, {1'300'000'000, 1});
            const EntryState before = StateOf(path);
            const OnDisk was = OnDiskOf(path);
            // Hidden where the volume keeps it (FAT and exFAT through FUSE refuse it).
            const bool keepsHidden =
                kind == std::string("ext4-128") || kind == std::string("ntfs-3g");
            const EntryChange whole{std::nullopt,
                                    in2050,
                                    in2011,
                                    keepsHidden ? std::optional<std::uint32_t>(attr::Hidden)
                                                : std::nullopt,
                                    {}};
            JournalEntry journaled{path, {}, before, ExpectedAfter(before, whole)};
            EntryChange made = whole;
            if (step.timesOnly && keepsHidden)
                made.attributes.reset();
            const ChangeOutcome outcome = ChangeEntry(path, before, made);
            ASSERT_FALSE(outcome.refused);
            ASSERT_FALSE(outcome.times) << outcome.times.message();
            const bool half = step.timesOnly && keepsHidden;

            const CutShortState state = StateOfCutShort({journaled});
            EXPECT_EQ(state.whole, half ? 0u : 1u);
            EXPECT_EQ(state.half, half ? 1u : 0u);
            EXPECT_EQ(state.other, 0u);

            // Undone as "Undo Last Change" knows it, or put back as a change cut short.
            if (!step.timesOnly) {
                JournalEntry done = journaled;
                done.after = StateLeft(done, path, outcome.succeeded()).value();
                PutBackOutcome undone;
                ASSERT_FALSE(PutBackAll(CompactEntries({done}), PutBackRule::ExactlyAsLeft, nullptr,
                                        undone));
                EXPECT_TRUE(undone.leftAlone.empty()) << undone.leftAlone[0].why.message();
                EXPECT_TRUE(undone.failed.empty());
            } else {
                PutBackOutcome putBack;
                ASSERT_FALSE(PutBackAll(CompactEntries({journaled}), PutBackRule::LeftByChange,
                                        nullptr, putBack));
                EXPECT_TRUE(putBack.leftAlone.empty()) << putBack.leftAlone[0].why.message();
                EXPECT_TRUE(putBack.failed.empty());
                EXPECT_TRUE(putBack.untouched.empty());
            }
            EXPECT_EQ(OnDiskOf(path), was);
        }
    }
    if (volumesTried == 0)
        GTEST_SKIP() << "no volume of these kinds could be mounted here";
}

} // namespace

namespace {

// A journal says which modes, times and names to give which entries: one that another user owns
// or may write, or that lies in such a folder, is never read, and is told; none is written into
// such a folder.
TEST(LeftJournals, OnlyTheUsersOwnPrivateJournalIsActedOn) {
    if (geteuid() != 0)
        GTEST_SKIP() << "making files of another user needs root";
    constexpr uid_t Nobody = 65534;
    const std::string bytes = EncodeJournal({});
    struct Case {
        const char* name;
        uid_t folderOwner;
        mode_t folderMode;
        uid_t fileOwner;
        mode_t fileMode;
        bool own; // acted on
        bool folderTold;
    };
    const Case cases[] = {
        {"own", 0, 0700, 0, 0600, true, false},
        {"file of another user", 0, 0700, Nobody, 0600, false, false},
        {"file others may write", 0, 0700, 0, 0622, false, false},
        {"folder of another user", Nobody, 0700, 0, 0600, false, true},
        {"folder others may write", 0, 0777, 0, 0600, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder state;
        PointJournalFolderAt(state.Path());
        const std::filesystem::path folder = std::filesystem::path(JournalFolder());
        std::filesystem::create_directories(folder);
        const std::filesystem::path journal = folder / "change-7.journal";
        std::ofstream(journal, std::ios::binary) << bytes;
        ASSERT_EQ(chown(journal.c_str(), c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(chmod(journal.c_str(), c.fileMode), 0);
        ASSERT_EQ(chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);

        std::vector<NativePath> notOwn;
        const std::vector<LeftJournal> found = FindLeftJournals(&notOwn);
        EXPECT_EQ(found.size(), c.own ? 1u : 0u);
        if (c.own) {
            EXPECT_TRUE(notOwn.empty());
        } else {
            ASSERT_EQ(notOwn.size(), 1u);
            EXPECT_EQ(notOwn[0], c.folderTold ? folder.native() : journal.native());
        }
        EXPECT_TRUE(std::filesystem::exists(journal)) << "left alone, never removed";

        // Nor is a new one written into such a folder: at the next start it would be left alone.
        ChangeJournal writer;
        const std::error_code written = writer.Write({});
        EXPECT_EQ(!written, !c.folderTold) << written.message();
        if (written) {
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
        }
    }
}

// The journal, as the Desktop, is in the user's own home: HOME unset, empty, relative or the root
// (as some ways of starting a program leave it) gives the one the password database names.
TEST(LeftJournals, TheHomeIsTheUsersOwnWhateverHomeSays) {
    const char* saved = std::getenv("HOME");
    const std::string home = saved ? saved : "";
    const char* savedState = std::getenv("XDG_STATE_HOME");
    const std::string state = savedState ? savedState : "";
    unsetenv("XDG_STATE_HOME");
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const std::string own = user->pw_dir;
    struct Case {
        const char* home; // nullptr: unset
        std::string wanted;
    };
    const Case cases[] = {
        {nullptr, own}, {"", own},   {"relative/home", own},
        {"/", own},     {"//", own}, {"/home/elsewhere", "/home/elsewhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home ? c.home : "unset");
        if (c.home)
            setenv("HOME", c.home, 1);
        else
            unsetenv("HOME");
        const bool ownIsUsable = own.size() > 1 && own[0] == '/';
        EXPECT_EQ(UsersHomeFolder(), ownIsUsable || c.wanted != own ? c.wanted : "");
        if (!UsersHomeFolder().empty()) {
            EXPECT_EQ(JournalFolder(), UsersHomeFolder() + "/.local/state/quorvane");
        }
    }
    setenv("HOME", home.c_str(), 1);
    if (!state.empty())
        setenv("XDG_STATE_HOME", state.c_str(), 1);
}

} // namespace

#ifdef FAULT_FS
namespace {

// The test's pass-through file system over a folder of its own, failing the call its control
// file names.
class FaultMount {
public:
    FaultMount() {
        std::filesystem::create_directories(source);
        std::filesystem::create_directories(mountPoint);
        Arm("none", 0);
        server = fork();
        if (server == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execl(FAULT_FS, FAULT_FS, source.c_str(), mountPoint.c_str(), control.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int tries = 0; tries < 500 && !mounted; ++tries) {
            struct statfs volume;
            mounted = statfs(mountPoint.c_str(), &volume) == 0 && volume.f_type == 0x65735546;
            if (!mounted)
                usleep(10'000);
        }
    }
    ~FaultMount() {
        umount2(mountPoint.c_str(), MNT_DETACH);
        if (server > 0)
            waitpid(server, nullptr, 0);
    }

    // The `nth` call of `operation` from now on fails.
    void Arm(const std::string& operation, int nth) {
        std::filesystem::remove(control + ".hit");
        std::ofstream(control) << operation << ' ' << nth;
        // A new time of its own, however soon after the last.
        const timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
        utimensat(AT_FDCWD, control.c_str(), now, 0);
    }
    bool Hit() const { return std::filesystem::exists(control + ".hit"); }

    TempFolder scratch;
    const std::string source = scratch.Path("source");
    const std::string mountPoint = scratch.Path("mounted");
    const std::string control = scratch.Path("control");
    pid_t server = -1;
    bool mounted = false;
};

// An undo, or the put-back of a change cut short, with each call it makes to the file system
// failing in turn (the first, the second, ... until none is left): every entry is wholly put
// back with its name, or wholly as the change left it, and what failed is told.
TEST(PutBackUnderFaults, EveryFailedCallLeavesTheEntryWholeAndIsTold) {
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting the test's FUSE file system here needs root";
    FaultMount volume;
    if (!volume.mounted)
        GTEST_SKIP() << "the test's FUSE file system could not be mounted";
    int failedCalls = 0, notWhole = 0, untold = 0;
    for (const PutBackRule rule : {PutBackRule::ExactlyAsLeft, PutBackRule::LeftByChange}) {
        for (const char* operation :
             {"getattr", "getxattr", "setxattr", "removexattr", "chmod", "utimens", "rename"}) {
            for (int nth = 1; nth < 60; ++nth) {
                SCOPED_TRACE(std::string(operation) + " " + std::to_string(nth));
                volume.Arm("none", 0);
                const NativePath path = volume.mountPoint + "/f-" + operation + std::to_string(nth);
                const NativePath renamed = path + ".new";
                std::ofstream(path) << "content";
                Store(path,
                      FormatDosAttrib(attr::System | attr::ReadOnly, 130'000'000'000'000'000));
                SetExactTimes(path, {1'234'567'890, 987'654'321}, {1'300'000'000, 1});
                ASSERT_EQ(chmod(path.c_str(), 0444), 0);
                const OnDisk was = OnDiskOf(path);
                JournalEntry done{path, renamed, StateOf(path), {}};
                done.after = ExpectedAfter(done.before, HiddenIn2001);
                const ChangeOutcome outcome = ChangeEntry(path, done.before, HiddenIn2001);
                ASSERT_FALSE(outcome.refused || outcome.times || outcome.attributes);
                std::error_code error;
                ASSERT_TRUE(RenameWithoutReplacing(path, done.before.identity, renamed, error));
                if (rule == PutBackRule::ExactlyAsLeft)
                    done.after = StateLeft(done, renamed, outcome.succeeded()).value();
                const OnDisk left = OnDiskOf(renamed);

                volume.Arm(operation, nth);
                PutBackOutcome putBack;
                ASSERT_FALSE(PutBackAll(CompactEntries({done}), rule, nullptr, putBack));
                const bool hit = volume.Hit();
                volume.Arm("none", 0);
                const bool asBefore = !std::filesystem::exists(renamed) && OnDiskOf(path) == was;
                const bool asLeft = !std::filesystem::exists(path) && OnDiskOf(renamed) == left;
                notWhole += !asBefore && !asLeft;
                EXPECT_TRUE(asBefore || asLeft);
                const bool told = !putBack.failed.empty() || !putBack.leftAlone.empty();
                untold += !asBefore && !told;
                EXPECT_TRUE(asBefore || told);
                std::filesystem::remove(asBefore ? path : renamed);
                if (!hit)
                    break;
                ++failedCalls;
            }
        }
    }
    std::printf("%d calls failed in turn; %d entries left neither wholly before nor as the "
                "change left them, %d not put back and not told\n",
                failedCalls, notWhole, untold);
}

} // namespace
#endif
