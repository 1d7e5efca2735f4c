// The Windows back-end reads, changes and renames the entry it was shown, through one handle.
#include "Entry.h"
#include "EntryError.h"
#include "FileAttributes.h"
#include "FolderReader.h"
#include "PutBack.h"
#include "Rename.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <windows.h>

namespace {

// The two stamps differ and each has milliseconds of its own, so a swap or a cut to whole seconds
// would show.
constexpr UtcMilliseconds Modified = 1'400'000'000'123; // 2014-05-13
constexpr UtcMilliseconds Accessed = 1'500'000'000'456; // 2017-07-14

// A failed read is reported but the test goes on with whatever the state holds by then.
EntryState StateOf(const NativePath& path) {
    EntryState state;
    std::error_code error;
    EXPECT_TRUE(ReadEntryState(path, state, error)) << error.message();
    return state;
}

// Wine reports archive on every file and cannot clear it.
std::uint32_t WithoutWineArchive(std::uint32_t bits) {
    // Masks the bit only under Wine, so on Windows a stray archive mark still fails the
    // comparison.
    return RunningUnderWine() ? bits & ~attr::Archive : bits;
}

// Sets the last-write time to the tick (100 ns).
void SetWriteTicks(const NativePath& path, std::uint64_t ticks) {
    // The right to write attributes is enough for SetFileTime, and the backup flag lets a folder
    // be opened as well.
    const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // FILETIME takes the low 32 bits first, then the high ones. The null pointers in the next call
    // leave the creation and last-access times as they are.
    const FILETIME stamp{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &stamp));
    CloseHandle(file);
}

// Another file takes the name while the old one lives on under another, as when a program saves
// through a new file: the old one keeps its index, so the new one cannot be given it again.
void ReplaceKeepingTheOld(TempFolder& folder, const std::string& name, const std::string& content) {
    // The move must come first, to free the name for the new file. If it fails, ASSERT leaves only
    // this helper and the calling test goes on.
    ASSERT_TRUE(MoveFileW(folder.Path(name).c_str(), folder.Path(name + ".old").c_str()));
    folder.AddFile(name, content);
}

std::map<NativePath, EntryIdentity> ListedIdentities(const NativePath& folder) {
    std::map<NativePath, EntryIdentity> listed;
    std::vector<SubFolder> subFolders;
    // ReadFolder hands files to the callback and sub-folders to the vector, so both are gathered
    // into one map by name. The callback runs during the call, which makes the references it
    // captures good for long enough.
    const std::error_code error = ReadFolder(
        folder, &subFolders, [&](FolderEntry&& entry) { listed[entry.name] = entry.identity; });
    EXPECT_FALSE(error) << error.message();
    for (const SubFolder& sub : subFolders)
        listed[sub.entry.name] = sub.entry.identity;
    return listed;
}

TEST(WindowsEntry, IdentityIsTheSameForEveryLookAndTheListingGivesIt) {
    TempFolder folder;
    const NativePath file = folder.AddFile("a.txt", "a");
    const NativePath sub = folder.AddFolder("sub");
    const EntryState first = StateOf(file);
    EXPECT_NE(first.identity.volume, 0u);
    EXPECT_NE(first.identity.index, 0u);
    // Windows lets programs set the creation time, so it tells nothing.
    EXPECT_EQ(first.identity.birthNanoseconds, 0);
    EXPECT_EQ(StateOf(file).identity, first.identity);
    EXPECT_NE(StateOf(sub).identity, first.identity);

    const std::map<NativePath, EntryIdentity> listed = ListedIdentities(folder.Path());
    // at() throws when the listing lacks the name, which fails the test instead of comparing with
    // an empty identity.
    EXPECT_EQ(listed.at(L"a.txt"), first.identity);
    EXPECT_EQ(listed.at(L"sub"), StateOf(sub).identity);
}

TEST(WindowsEntry, AnotherFileUnderTheSameNameIsAnotherEntry) {
    TempFolder folder;
    const NativePath file = folder.AddFile("a.txt", "first");
    const EntryIdentity shown = StateOf(file).identity;
    ReplaceKeepingTheOld(folder, "a.txt", "second");
    EXPECT_FALSE(SameEntry(shown, StateOf(file).identity));
    // The listing must tell the two files apart as well, since an identity may come from either
    // way of looking.
    EXPECT_FALSE(SameEntry(shown, ListedIdentities(folder.Path()).at(L"a.txt")));
}

TEST(WindowsEntry, AFileDeletedAndMadeAgainIsAnotherEntry) {
    if (RunningUnderWine())
        GTEST_SKIP() << "Wine gives the Linux inode number as the index, and ext4 hands a freed "
                        "one to the next file made";
    TempFolder folder;
    const NativePath file = folder.AddFile("a.txt", "first");
    const EntryIdentity shown = StateOf(file).identity;
    ASSERT_TRUE(DeleteFileW(file.c_str()));
    folder.AddFile("a.txt", "second");
    // Unlike in the test above, the old file is gone, so nothing holds its index any longer, and
    // the identity must differ even so.
    EXPECT_FALSE(SameEntry(shown, StateOf(file).identity));
}

TEST(WindowsEntry, ExactTimesKeepTheirHundredNanoseconds) {
    // FILETIME counts steps of 100 ns from 1601; this is its value at the start of 1970.
    constexpr std::uint64_t UnixEpochTicks = 116'444'736'000'000'000;
    struct Case {
        std::int64_t ticksSince1970;
        ExactTime expected;
        UtcMilliseconds milliseconds;
    };
    // Seconds and milliseconds are rounded down, not towards zero, and the nanoseconds are never
    // negative. One tick before 1970 is thus second -1 plus 999'999'900 ns, and millisecond -1. In
    // the last case the time is one tick after second -631'152'000, so it keeps that second with
    // 100 ns; rounding towards zero would give the second and the millisecond after it.
    const Case cases[] = {
        {14'336'645'501'234'567, {1'433'664'550, 123'456'700}, 1'433'664'550'123},
        {-1, {-1, 999'999'900}, -1},
        {-6'311'519'999'999'999, {-631'152'000, 100}, -631'152'000'000},
    };
    TempFolder folder;
    const NativePath file = folder.AddFile("a.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticksSince1970);
        // A negative count is converted to unsigned and wraps, and the sum wraps back to the right
        // tick before 1970.
        SetWriteTicks(file, UnixEpochTicks + c.ticksSince1970);
        const EntryState state = StateOf(file);
        EXPECT_EQ(state.modifiedExact, c.expected);
        EXPECT_EQ(state.modified, c.milliseconds);
    }
}

TEST(WindowsEntry, TimesAndAttributesChangeInOneCall) {
    TempFolder folder;
    for (const NativePath& entry : {folder.AddFile("a.txt"), folder.AddFolder("sub")}) {
        SCOPED_TRACE(std::filesystem::path(entry).string());
        EntryChange change;
        change.modified = Modified;
        change.accessed = Accessed;
        change.attributes = attr::Hidden | attr::System;
        // The state is read afresh for each entry, because ChangeEntry refuses an entry that is
        // not the one in the state it is given.
        const ChangeOutcome outcome = ChangeEntry(entry, StateOf(entry), change);
        EXPECT_TRUE(outcome.succeeded())
            << outcome.times.message() << " / " << outcome.attributes.message();
        const EntryState now = StateOf(entry);
        EXPECT_EQ(now.modified, Modified);
        EXPECT_EQ(now.accessed, Accessed);
        // A folder reports its directory bit along with the marks, though the change never asked
        // for it.
        const std::uint32_t kind = now.kind == EntryKind::Folder ? attr::Directory : 0;
        EXPECT_EQ(WithoutWineArchive(now.attributes.value_or(0)),
                  attr::Hidden | attr::System | kind);
    }
}

// A read-only mark that the volume does not keep on a folder (Wine keeps none, Windows does) is
// told, and the folder's other marks, asked to stay, stay.
TEST(WindowsEntry, AReadOnlyMarkTheVolumeDoesNotKeepIsToldAndTheOtherMarksStay) {
    TempFolder folder;
    const NativePath sub = folder.AddFolder("sub");
    std::error_code error;
    // Puts the system mark on first, so the change below adds read-only to a mark that is already
    // there and could be lost.
    ASSERT_TRUE(ReplaceAttributes(sub, attr::System, error)) << error.message();
    EntryChange change;
    change.attributes = attr::ReadOnly | attr::System;
    const ChangeOutcome outcome = ChangeEntry(sub, StateOf(sub), change);
    const std::uint32_t now = ReadAttributes(sub);
    EXPECT_TRUE(now & attr::System) << "the system mark was lost: " << now;
    // Goes by what the folder holds now, not by which system runs: success may be told only if the
    // mark is really there.
    if (now & attr::ReadOnly)
        EXPECT_TRUE(outcome.succeeded()) << outcome.attributes.message();
    else
        EXPECT_EQ(outcome.attributes, make_error_code(EntryError::ReadOnlyNotKept));
}

TEST(WindowsEntry, AChangeKeepsTheBitsItDoesNotSet) {
    TempFolder folder;
    const NativePath file = folder.AddFile("a.txt");
    // Set through the system call itself, which replaces the whole set of attributes, so the file
    // starts with this bit alone. That is why the last check can ask for exactly two bits.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
    if (!(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_NOT_CONTENT_INDEXED))
        GTEST_SKIP() << "this file system keeps no not-content-indexed bit";
    std::error_code error;
    // Asks for hidden and says nothing of the indexing bit; writing the given value as it stands
    // would clear that bit.
    ASSERT_TRUE(ReplaceAttributes(file, attr::Hidden, error)) << error.message();
    EXPECT_EQ(ReadAttributes(file), FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | attr::Hidden);
}

TEST(WindowsEntry, ChangeWritesNothingToAFileReplacedSinceItWasRead) {
    TempFolder folder;
    const NativePath file = folder.AddFile("a.txt", "first");
    // Describes the first file. It is handed to ChangeEntry after the second has taken the name,
    // so the path matches but the identity does not.
    const EntryState seen = StateOf(file);
    ReplaceKeepingTheOld(folder, "a.txt", "second");
    const EntryState before = StateOf(file);

    EntryChange change;
    change.modified = Modified;
    change.attributes = attr::Hidden;
    const ChangeOutcome outcome = ChangeEntry(file, seen, change);
    EXPECT_EQ(outcome.refused, EntryError::NowOther);
    const EntryState after = StateOf(file);
    // Compared with the second file's own state from before the call, and to the exact time, so
    // even a write within the same millisecond would show.
    EXPECT_EQ(after.modifiedExact, before.modifiedExact);
    EXPECT_EQ(after.attributes, before.attributes);
}

// A change leaves the entry as ExpectedAfter says; RestoreEntry puts it back exactly; neither
// writes to an entry changed since it was read.
TEST(WindowsEntry, AChangeIsPutBackExactly) {
    TempFolder folder;
    const NativePath file = folder.AddFile("a.txt", "content");
    const EntryState before = StateOf(file);
    EntryChange change;
    change.modified = Modified;
    change.accessed = Modified;
    // A day before the last write, so the two stamps cannot be mistaken for each other.
    change.created = Modified - 86'400'000;
    // Archive too: Wine keeps it on every file.
    change.attributes = attr::Hidden | attr::Archive;
    // Worked out from the state read before the change, not from the file afterwards, so it is a
    // forecast that the result can be held against.
    const EntryState expected = ExpectedAfter(before, change);
    const ChangeOutcome outcome = ChangeEntry(file, before, change);
    EXPECT_FALSE(outcome.refused || outcome.times || outcome.attributes);
    const EntryState after = StateOf(file);
    EXPECT_EQ(after.modifiedExact, expected.modifiedExact);
    EXPECT_EQ(after.attributes, expected.attributes);
    // Wine drops the creation time and reads the last-write time as it: still the change, not
    // someone else's, and a change cut short there is put back.
    EXPECT_TRUE(EachPartAsEither(after, before, expected));
    // The record holds the states before and after the change, as for a run that was stopped; the
    // entry must be counted as whole and not as other.
    const CutShortState cutShort = StateOfCutShort({{file, {}, before, expected}});
    EXPECT_EQ(cutShort.whole, 1u);
    EXPECT_EQ(cutShort.other, 0u);

    SetStampsForTest(file, Modified + 5000, Modified + 5000);
    // The state given as last seen is now 5 seconds behind the file's last write, so nothing may
    // be put back.
    EXPECT_EQ(RestoreEntry(file, after, before), EntryError::ChangedSince)
        << "an entry changed by someone else since it was read is left alone";
    // Read again after the outside change, so the same call with this state now goes through.
    const EntryState changed = StateOf(file);
    ASSERT_FALSE(RestoreEntry(file, changed, before));
    const EntryState restored = StateOf(file);
    // The creation time is not compared, as under Wine it follows the last write.
    EXPECT_EQ(restored.modifiedExact, before.modifiedExact);
    EXPECT_EQ(restored.accessedExact, before.accessedExact);
    EXPECT_EQ(restored.attributes, before.attributes);
}

TEST(WindowsEntry, RenameRefusesAReplacedEntryAndATakenName) {
    TempFolder folder;
    const NativePath file = folder.AddFile("a.txt", "first");
    const EntryIdentity shown = StateOf(file).identity;
    ReplaceKeepingTheOld(folder, "a.txt", "second");
    std::error_code error;
    // The name b.txt is free, so only the identity, which belongs to the file moved aside, can
    // cause this refusal.
    EXPECT_FALSE(RenameWithoutReplacing(file, shown, folder.Path("b.txt"), error));
    EXPECT_EQ(error, EntryError::NowOther);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("b.txt")));

    const NativePath taken = folder.AddFile("taken.txt", "taken");
    const EntryIdentity current = StateOf(file).identity;
    // Now the identity is right and only the name stands in the way. The size of 5 below is that
    // of "taken"; had "second" replaced it, the size would be 6.
    EXPECT_FALSE(RenameWithoutReplacing(file, current, taken, error));
    EXPECT_EQ(error, std::errc::file_exists) << error.message();
    EXPECT_EQ(std::filesystem::file_size(taken), 5u);

    ASSERT_TRUE(RenameWithoutReplacing(file, current, folder.Path("b.txt"), error))
        << error.message();
    // The identity goes with the entry to its new name, so one read before a rename still fits
    // after it.
    EXPECT_EQ(StateOf(folder.Path("b.txt")).identity, current);
}

TEST(WindowsEntry, ALinkIsChangedAndRenamedAsItself) {
    TempFolder folder;
    const NativePath target = folder.AddFile("target.txt", "target");
    const NativePath link = folder.Path("link");
    CreateSymbolicLinkW(link.c_str(), L"target.txt", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    // The link is looked for by its bits, as the result of CreateSymbolicLinkW does not prove that
    // one was made. GetFileAttributesW gives the bits of the link itself, not of its target.
    const DWORD linkBits = GetFileAttributesW(link.c_str());
    if (linkBits == INVALID_FILE_ATTRIBUTES || !(linkBits & FILE_ATTRIBUTE_REPARSE_POINT))
        GTEST_SKIP() << "no symbolic link was made (Wine 8.0 reports success and makes none; "
                        "Windows needs developer mode or the privilege)";
    const EntryState seen = StateOf(link);
    const EntryState targetBefore = StateOf(target);
    EXPECT_EQ(seen.kind, EntryKind::Link);
    // If the link were followed, both states would describe the target and the identities would be
    // equal.
    EXPECT_NE(seen.identity, targetBefore.identity);

    EntryChange change;
    change.modified = Modified;
    EXPECT_TRUE(ChangeEntry(link, seen, change).succeeded());
    EXPECT_EQ(StateOf(link).modified, Modified);
    // The target's exact time must not move, which shows that the change was written to the link.
    EXPECT_EQ(StateOf(target).modifiedExact, targetBefore.modifiedExact);

    std::error_code error;
    // The link's identity was read before its time was changed and still fits: a new stamp does
    // not make it another entry.
    ASSERT_TRUE(RenameWithoutReplacing(link, seen.identity, folder.Path("renamed"), error))
        << error.message();
    EXPECT_EQ(StateOf(folder.Path("renamed")).kind, EntryKind::Link);
    EXPECT_EQ(StateOf(target).identity, targetBefore.identity);
}

} // namespace
