// Putting entries back after a change: exactly as they were, only when nobody changed them since,
// and the name too.
#include "PutBack.h"
#include "DosAttrib.h"
#include "EntryError.h"
#include "FileAttributes.h"
#include "LinuxTestSupport.h"
#include "Rename.h"
#include "TempFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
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

EntryState StateOf(const NativePath& path) {
    EntryState state;
    std::error_code error;
    EXPECT_TRUE(ReadEntryState(path, state, error)) << error.message();
    return state;
}

void SetExactTimes(const NativePath& path, timespec modified, timespec accessed) {
    const timespec times[2] = {accessed, modified};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// What a put-back must give back exactly.
struct OnDisk {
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
        if (!HasUserExtendedAttributes(files.Path()))
            GTEST_SKIP() << "this file system keeps no user extended attributes";
        PointJournalFolderAt(state.Path());
    }

    // A file with odd nanoseconds, read-only and system.
    NativePath MadeFile(const std::string& name) {
        const NativePath path = files.AddFile(name, "content");
        Store(path, FormatDosAttrib(attr::System | attr::ReadOnly, 130'000'000'000'000'000));
        SetExactTimes(path, {1'234'567'890, 987'654'321}, {1'300'000'000, 1});
        EXPECT_EQ(chmod(path.c_str(), 0444), 0);
        return path;
    }

    // Changes the file as "Apply!" does, renamed to `newName` when one is given: the entry as
    // the undo keeps it.
    JournalEntry Changed(const NativePath& path, const EntryChange& change,
                         const std::string& newName = "") {
        JournalEntry entry{
            path, newName.empty() ? NativePath() : files.Path(newName), StateOf(path), {}};
        entry.after = ExpectedAfter(entry.before, change);
        EXPECT_TRUE(ChangeEntry(path, entry.before, change).succeeded());
        NativePath at = path;
        std::error_code error;
        if (!newName.empty()) {
            EXPECT_TRUE(
                RenameWithoutReplacing(path, entry.before.identity, entry.renamedTo, error));
            at = entry.renamedTo;
        }
        entry.after = StateLeft(entry, at, true).value();
        return entry;
    }

    bool NoJournalLeft() const {
        return !std::filesystem::exists(JournalFolder()) ||
               std::filesystem::is_empty(JournalFolder());
    }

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

} // namespace
