// The change engine on real files: what the listener hears of each entry, what the change gives
// back for "Undo Last Change", and a journal that cannot be written changing nothing.
#include "changes/JournaledChanges.h"

#include "services/ChangeJournal.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// 2001-09-09 01:46:40 UTC: a modified time no file of the test has.
const UtcMilliseconds newModified = 1'000'000'000'000;

// Each piece of news as "what: name".
class Heard : public ChangeListener {
public:
    void notChanged(const NativePath& path, const std::error_code&) override {
        news.push_back("not changed: " + NameOf(path));
    }
    void changed(const PlannedChange& planned, const ChangeOutcome& outcome) override {
        news.push_back((outcome.succeeded() ? "changed: " : "failed: ") + NameOf(planned.path));
    }
    void notRenamed(const NativePath& path, const std::error_code&) override {
        news.push_back("not renamed: " + NameOf(path));
    }
    void notJournaled(const NativePath& path, const std::error_code&) override {
        news.push_back("not journaled: " + NameOf(path));
    }
    std::vector<std::string> news;

private:
    static std::string NameOf(const NativePath& path) {
        return std::filesystem::path(path).filename().string();
    }
};

std::vector<ShownEntry> shownAsListed(const TempFolder& folder,
                                      const std::vector<std::string>& names) {
    std::vector<ShownEntry> entries;
    for (const std::string& name : names)
        entries.push_back({folder.Path(name), false, {}, nullptr, EntryKind::File});
    return entries;
}

// The name a change gives an entry: its own with ".new" added.
NativePath withNewSuffix(const NativePath& path) {
    return (std::filesystem::path(path) += ".new").native();
}

UtcMilliseconds modifiedOf(const NativePath& path) {
    EntryState state;
    std::error_code error;
    EXPECT_TRUE(ReadEntryState(path, state, error)) << path << ": " << error.message();
    return state.modified;
}

class JournaledChanges : public testing::Test {
protected:
    void SetUp() override { PointJournalFolderAt(state.Path()); }

    TempFolder state;
    TempFolder files;
};

TEST_F(JournaledChanges, TheListenerHearsWhatBecameOfEachEntry) {
    for (const char* name : {"gone", "kept", "moved", "plain", "taken", "taken.new"})
        files.AddFile(name, "x");
    const std::vector<ShownEntry> entries =
        shownAsListed(files, {"gone", "kept", "moved", "plain", "taken"});
    // Gone between the listing and the change.
    std::filesystem::remove(files.Path("gone"));
    const UtcMilliseconds keptModified = modifiedOf(files.Path("kept"));

    const auto plan = [&](std::size_t index, PlannedChange& planned) {
        if (index == 1)
            return false;
        planned.change.modified = newModified;
        if (index == 2 || index == 4)
            planned.renamedTo = withNewSuffix(planned.path);
        return true;
    };
    Heard heard;
    const ChangesMade made = MakeJournaledChanges(entries, plan, heard);

    ASSERT_FALSE(made.notJournaled) << made.notJournaled.message();
    EXPECT_EQ(heard.news,
              (std::vector<std::string>{"not changed: gone", "changed: moved", "changed: plain",
                                        "changed: taken", "not renamed: taken"}));
    EXPECT_EQ(modifiedOf(files.Path("kept")), keptModified);
    for (const char* name : {"moved.new", "plain", "taken"})
        EXPECT_EQ(modifiedOf(files.Path(name)), newModified) << name;
    // What "Undo Last Change" puts back: the entries changed, each under the name it was left
    // with, and nothing of the others.
    ASSERT_EQ(made.done.blockCount(), 1u);
    const std::vector<JournalEntry> done = made.done.Block(0);
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[0].path, files.Path("moved"));
    EXPECT_EQ(done[0].renamedTo, files.Path("moved.new"));
    EXPECT_EQ(done[1].path, files.Path("plain"));
    EXPECT_EQ(done[2].path, files.Path("taken"));
    EXPECT_TRUE(done[1].renamedTo.empty());
    EXPECT_TRUE(done[2].renamedTo.empty()) << "a rename refused is not put back";
    for (const JournalEntry& entry : done)
        EXPECT_EQ(entry.after.modified, newModified) << entry.path;
    EXPECT_TRUE(ChangedSomething(made.done));
    // The journal goes once the change has ended.
    EXPECT_TRUE(FindLeftJournals().empty());
}

// As a refused rename of the file panel leaves it: the change before stays the one to undo.
TEST_F(JournaledChanges, AChangeThatLeavesEveryEntryAsItWasChangedNothing) {
    for (const char* name : {"a", "a.new", "b", "b.new"})
        files.AddFile(name, "x");
    Heard heard;
    // Each entry is only to be renamed, to a name another entry has.
    const ChangesMade made = MakeJournaledChanges(
        shownAsListed(files, {"a", "b"}),
        [](std::size_t, PlannedChange& planned) {
            planned.renamedTo = withNewSuffix(planned.path);
            return true;
        },
        heard);
    ASSERT_FALSE(made.notJournaled);
    EXPECT_EQ(heard.news, (std::vector<std::string>{"changed: a", "not renamed: a", "changed: b",
                                                    "not renamed: b"}));
    EXPECT_EQ(made.done.size(), 2u);
    EXPECT_FALSE(ChangedSomething(made.done));
}

TEST_F(JournaledChanges, AJournalThatCannotBeWrittenChangesNothing) {
    const NativePath file = files.AddFile("a", "x");
    const UtcMilliseconds before = modifiedOf(file);
    PointJournalFolderAt(state.AddFile("not-a-folder"));
    Heard heard;
    const ChangesMade made = MakeJournaledChanges(
        shownAsListed(files, {"a"}),
        [](std::size_t, PlannedChange& planned) {
            planned.change.modified = newModified;
            return true;
        },
        heard);
    EXPECT_TRUE(made.notJournaled);
    EXPECT_TRUE(made.done.empty());
    EXPECT_TRUE(heard.news.empty());
    EXPECT_EQ(modifiedOf(file), before);
}

} // namespace
