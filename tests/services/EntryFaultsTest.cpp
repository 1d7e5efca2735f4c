// What the services do when the file system refuses, clamps, hides or swaps what they work on:
// nothing stored is lost, nothing changes half-way, and every refusal is told.
#include "DosAttrib.h"
#include "DosAttribBytes.h"
#include "Entry.h"
#include "EntryError.h"
#include "FileAttributes.h"
#include "LinuxTestSupport.h"
#include "PlayDates.h"
#include "TempFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Hidden, created 2001-02-03 04:05:06.789 UTC, as Samba would store it.
const UtcMilliseconds Created2001 = 981'173'106'789;

// Made by the same formatter that the services' own header offers, so tests using it check how a
// record is kept and read; the byte layout is not their subject.
std::string HiddenRecord2001() {
    return FormatDosAttrib(attr::Hidden, NtTimeFromUtcMilliseconds(Created2001));
}

// Uses lstat, so a link answers for the volume it lies on and not for its target's. A failure is
// reported without ending the test, and the zeroed struct then gives device 0.
dev_t DeviceOf(const NativePath& path) {
    struct stat facts {};
    EXPECT_EQ(lstat(path.c_str(), &facts), 0) << path;
    return facts.st_dev;
}

// Most of what these tests check rests on a stored record, so without user extended attributes
// each test of this fixture is skipped. The tests on mounts stand outside it, because they bring
// their own volume and some need one that lacks such attributes.
class EntryFaults : public testing::Test {
protected:
    void SetUp() override {
        if (!HasUserExtendedAttributes(folder.Path()))
            GTEST_SKIP() << "this file system keeps no user extended attributes";
    }
    // Made before SetUp runs, which probes it, and anew for each test, so names such as c.txt
    // cannot clash between tests.
    TempFolder folder;
};

TEST_F(EntryFaults, ARecordLongerThanUsualIsReadWhole) {
    // A valid record followed by more than the usual buffer holds.
    const NativePath file = folder.AddFile("long.txt");
    // The 400 zero bytes are appended as a counted string; they belong to the stored value and do
    // not end it.
    Store(file, HiddenRecord2001() + std::string(400, '\0'));
    // A read that stopped at a fixed buffer would either fail or lose the end of the value, so no
    // problem may be reported and both fields must come out.
    const EntryState state = StateOf(file);
    EXPECT_FALSE(state.storedProblem) << state.storedProblem.message();
    EXPECT_EQ(state.attributes, attr::Hidden);
    EXPECT_EQ(state.created, Created2001);

    // Replacing the attributes keeps the stored creation time.
    std::error_code error;
    // Only the attributes are given here; the creation time has to be carried over from the record
    // already stored.
    ASSERT_TRUE(ReplaceAttributes(file, attr::System, error)) << error.message();
    EXPECT_EQ(ParseDosAttrib(StoredValue(file))->createTime,
              NtTimeFromUtcMilliseconds(Created2001));
}

TEST_F(EntryFaults, ARecordThatCannotBeReadIsNeverWrittenOver) {
    // An own file without read permission: its record cannot be read by its owner, only by root.
    for (const mode_t mode : {0000, 0200}) {
        // The mode is turned into decimal digits, so 0200 gives locked128 and 0000 gives locked0:
        // two names, a fresh file for each round.
        const NativePath file = folder.AddFile("locked" + std::to_string(mode));
        // Stored before the chmod, since mode 0000 would refuse its owner the writing as well as
        // the reading.
        Store(file, HiddenRecord2001());
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        // Root passes over permission bits, so the checks must run as an ordinary owner. They are
        // folded into one bool, which the expectation outside reports together with the mode.
        EXPECT_TRUE(AsOrdinaryOwner(
            {file},
            [&] {
                EntryState state;
                std::error_code error;
                // The entry itself can still be read, so the call succeeds; what the record would
                // have told stays empty, and storedProblem gives the reason. Empty fields without
                // that reason would look like a file with no record.
                if (!ReadEntryState(file, state, error) || state.attributes || state.created ||
                    state.storedProblem != std::errc::permission_denied)
                    return false;
                TDateTime created, modified, accessed;
                const TDateTime when = CombineDateTime({2010, 1, 1, 0, 0, 0, 0});
                // The order matters: && runs from left to right, so error is compared while it
                // still holds the answer of ReplaceAttributes, before WriteFileDates may set it
                // again.
                return ReadAttributes(file) == attr::Invalid &&
                       !ReadFileDates(file, created, modified, accessed) &&
                       !ReplaceAttributes(file, attr::Normal, error) &&
                       error == std::errc::permission_denied &&
                       !WriteFileDates(file, when, when, when, error);
            }))
            << "mode " << std::oct << mode;
        EXPECT_EQ(StoredValue(file), HiddenRecord2001());
        EXPECT_EQ(ModeOf(file), mode);
    }
}

TEST_F(EntryFaults, ARecordThatWouldOutgrowWhatWineReadsIsNeverRewritten) {
    // 64 bytes, all read by Wine; with archive set its string would be a digit longer, and the
    // record and the bytes after it would move past the 64th.
    using namespace dosattrib_bytes;
    // The sizes add up to the limit exactly: 4 for the string and its zero, 4 for the header, 44
    // for the version 3 fields, 8 trailing and 4 zeros make 64.
    const std::string value = Bytes()
                                  .Text("0x2")
                                  .Zeros(1)
                                  .Header(3)
                                  .Version3(ValidAttribAndCreateTime, 0x2, CreateTime)
                                  .Text(Trailing)
                                  .Zeros(4)
                                  .value;
    const NativePath file = folder.AddFile("full.txt");
    Store(file, value);
    const EntryState seen = StateOf(file);
    // The problem is told on reading already, before any change is tried, and the fields are left
    // empty although the bytes themselves could be parsed.
    EXPECT_EQ(seen.storedProblem, EntryError::StoredFormOutgrowsWine);
    EXPECT_FALSE(seen.attributes);
    EXPECT_FALSE(seen.created);

    // Two of the three wishes need the record, and the modified time does not. The refusal of the
    // first two must not stop the third.
    EntryChange change;
    change.attributes = attr::Hidden;
    change.created = Created2001;
    change.modified = Created2001;
    const ChangeOutcome outcome = ChangeEntry(file, seen, change);
    EXPECT_EQ(outcome.attributes, EntryError::StoredFormOutgrowsWine);
    EXPECT_EQ(outcome.created, EntryError::StoredFormOutgrowsWine);
    EXPECT_EQ(StoredValue(file), value);
    EXPECT_EQ(StateOf(file).modified, Created2001) << "the other times are written still";
}

// A file without a record must not gain one from a change that a plain file already satisfies.
TEST_F(EntryFaults, NothingStoredIsWrittenWhenNothingAsksForIt) {
    const NativePath file = folder.AddFile("plain.txt");
    std::error_code error;
    ASSERT_TRUE(ReplaceAttributes(file, attr::Normal, error)) << error.message();
    TDateTime created, modified, accessed;
    ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
    // The creation time goes back just as it was read, so it asks for nothing new and needs no
    // record.
    ASSERT_TRUE(WriteFileDates(file, created, modified, accessed, error)) << error.message();
    EXPECT_EQ(StoredValue(file), "");
}

// The first argument of EntryChangedSince says whether a folder was expected. An empty error means
// that the entry is still the one shown.
TEST_F(EntryFaults, AChangeIsRefusedWhenThePathNamesAnotherEntry) {
    const NativePath path = folder.AddFile("c.txt");
    const EntryState shown = StateOf(path);
    EXPECT_FALSE(EntryChangedSince(false, shown.identity, StateOf(path)));

    std::filesystem::remove(path);
    folder.AddFolder("c.txt");
    EXPECT_EQ(EntryChangedSince(false, shown.identity, StateOf(path)), EntryError::NowFolder);
    // The identity is empty here, yet the answer is NowFile and not NowOther: a wrong kind is told
    // ahead of a wrong identity.
    EXPECT_EQ(EntryChangedSince(true, {}, StateOf(folder.AddFile("d.txt"))), EntryError::NowFile);

    std::filesystem::remove(path);
    // Created before c.txt is made again, so that it may take the index number just freed. The
    // expectation below has to hold whichever file gets that number.
    const NativePath keep = folder.AddFile("keep-inode-busy");
    folder.AddFile("c.txt");
    EXPECT_EQ(EntryChangedSince(false, shown.identity, StateOf(path)), EntryError::NowOther)
        << "a new file is another entry, even where the inode number is reused: " << keep;
}

TEST_F(EntryFaults, ALinkIsChangedAsItselfNeverItsTarget) {
    TempFolder elsewhere;
    const NativePath target = elsewhere.AddFile("system.conf");
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    const NativePath link = folder.Path("link");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // Taken with stat, which follows the link, so these are the target's facts. They serve below
    // both as what the target must keep and as what the link must differ from.
    struct stat before;
    ASSERT_EQ(stat(target.c_str(), &before), 0);

    EXPECT_EQ(ReadAttributes(link), attr::Normal);
    std::error_code error;
    // Linux keeps user extended attributes on regular files and folders only, and a link's own
    // permissions carry no meaning, so none of the three has a place to go. Following the link
    // would change the target instead.
    for (const std::uint32_t value : {attr::Hidden, attr::System, attr::ReadOnly}) {
        EXPECT_FALSE(ReplaceAttributes(link, value, error));
        EXPECT_EQ(error, EntryError::LinkKeepsNoAttributes);
    }
    // Normal is what a link reads as, so asking for it needs no storing and succeeds.
    EXPECT_TRUE(ReplaceAttributes(link, attr::Normal, error)) << error.message();

    TDateTime created, modified, accessed;
    ASSERT_TRUE(ReadFileDates(link, created, modified, accessed));
    const TDateTime when = CombineDateTime({2003, 3, 3, 3, 3, 3, 0});
    // The creation time is passed back unchanged, which leaves only the two times that a link can
    // hold. A different one is refused further down.
    ASSERT_TRUE(WriteFileDates(link, created, when, when, error)) << error.message();
    struct stat linkAfter, targetAfter;
    ASSERT_EQ(lstat(link.c_str(), &linkAfter), 0);
    ASSERT_EQ(stat(target.c_str(), &targetAfter), 0);
    // The link now has a time in 2003 while the target keeps its own. Had the write followed the
    // link, the two results would be the other way round.
    EXPECT_NE(linkAfter.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(targetAfter.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(targetAfter.st_mode & 07777, 0644u);
    EXPECT_EQ(StoredValue(target), "");
    EXPECT_FALSE(WriteFileDates(link, when, when, when, error));
    EXPECT_EQ(error, EntryError::LinkKeepsNoCreationTime);
}

TEST(EntryFaultsOnMounts, WithoutExtendedAttributesARefusedChangeLeavesThePermissions) {
    ScopedMount ramfs("ramfs");
    if (!ramfs.mounted())
        GTEST_SKIP() << ramfs.why();
    const NativePath file = ramfs.AddFile("file.txt", 0444);
    std::error_code error;
    // Hidden without ReadOnly asks for two things: a record, and the write permission back. The
    // record cannot be kept here, so the permission must not be given either.
    EXPECT_FALSE(ReplaceAttributes(file, attr::Hidden, error));
    EXPECT_EQ(error, std::errc::not_supported);
    EXPECT_EQ(ModeOf(file), 0444u) << "the read-only file is read-only still";
    // What the permissions alone carry still works.
    EXPECT_TRUE(ReplaceAttributes(file, attr::Normal, error)) << error.message();
    // Lifting read-only gives the write bit back to the owner alone: 0444 becomes 0644, not 0666.
    EXPECT_EQ(ModeOf(file), 0644u);
    EXPECT_TRUE(ReplaceAttributes(file, attr::ReadOnly, error)) << error.message();
    EXPECT_EQ(ModeOf(file), 0444u);
}

TEST(EntryFaultsOnMounts, AFullAttributeAreaLeavesTheFileAsItWas) {
    ScopedMount ext4("ext4-128");
    if (!ext4.mounted())
        GTEST_SKIP() << ext4.why();
    const NativePath file = ext4.AddFile("file.txt", 0444);
    // Fill the little room a 1 KiB block leaves for extended attributes.
    const std::string filler(300, 'x');
    // The condition does the work: it stores user.fill0, user.fill1 and so on until one is
    // refused, so the body stays empty.
    for (int i = 0; setxattr(file.c_str(), ("user.fill" + std::to_string(i)).c_str(), filler.data(),
                             filler.size(), 0) == 0;
         ++i) {
    }
    // Checked straight after the loop, before another call can change errno. Any other reason for
    // stopping would mean that the area is not full and the test proves nothing.
    ASSERT_EQ(errno, ENOSPC);
    std::error_code error;
    // As on ramfs, the change would also lift read-only, so the mode must still be 0444 once the
    // record has found no room.
    EXPECT_FALSE(ReplaceAttributes(file, attr::Hidden, error));
    EXPECT_EQ(error, std::errc::no_space_on_device);
    EXPECT_EQ(ModeOf(file), 0444u);
    EXPECT_EQ(StoredValue(file), "");
}

TEST(EntryFaultsOnMounts, ATimeTheFileSystemClampsIsTold) {
    ScopedMount ext4("ext4-128");
    if (!ext4.mounted())
        GTEST_SKIP() << ext4.why();
    const NativePath file = ext4.AddFile("file.txt", 0644);
    // Its small inodes hold whole seconds in 32 bits, from 1901-12-13 20:45:52 UTC on.
    const struct {
        UtcMilliseconds asked, stored;
    } clamped[] = {
        {2'524'608'000'000, 2'147'483'647'000},   // 2050-01-01 kept as 2038-01-19 03:14:07
        {-3'786'825'600'000, -2'147'483'648'000}, // 1850-01-01 kept as 1901-12-13 20:45:52
    };
    for (const auto& time : clamped) {
        // Read anew in each round, because the round before changed the file and ChangeEntry
        // refuses an entry that has changed since it was read.
        const EntryState seen = StateOf(file);
        EntryChange change;
        change.modified = time.asked;
        const ChangeOutcome outcome = ChangeEntry(file, seen, change);
        // A clamped time is no error of the call. It is listed in notKept with the value really
        // stored, for example 2'147'483'647 seconds, the largest signed 32-bit number, for the
        // year 2050.
        EXPECT_FALSE(outcome.times) << outcome.times.message();
        // An assertion and not an expectation, since the lines below read the first element.
        ASSERT_EQ(outcome.notKept.size(), 1u) << time.asked;
        EXPECT_EQ(outcome.notKept[0].stamp, StampKind::Modified);
        EXPECT_EQ(outcome.notKept[0].stored, time.stored);
    }

    std::error_code error;
    const TDateTime year2050 = CombineDateTime({2050, 1, 1, 0, 0, 0, 0});
    TDateTime created, modified, accessed;
    ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
    // This call has no list to return, so the same clamping comes back as a failure with
    // TimeNotKept.
    EXPECT_FALSE(WriteFileDates(file, created, year2050, accessed, error));
    EXPECT_EQ(error, EntryError::TimeNotKept);
}

TEST(EntryFaultsOnMounts, AVolumeMountedOnTheDeviceOfAnotherIsLearntAfresh) {
    // Declared outside the block so that it outlives the first mount, whose end sets the device
    // number free for the second.
    dev_t device = 0;
    {
        ScopedMount ext4("ext4-128");
        if (!ext4.mounted())
            GTEST_SKIP() << ext4.why();
        const NativePath file = ext4.AddFile("file.txt", 0644);
        std::error_code error;
        // A success here shows that this device keeps read-only. If that were remembered by device
        // number alone, the next volume would be believed without a look.
        ASSERT_TRUE(ReplaceAttributes(file, attr::ReadOnly, error)) << error.message();
        device = DeviceOf(file);
    }
    // A driver that answers chmod with success and keeps nothing, on the same device number.
    ScopedMount exfat("exfat-fuse");
    if (!exfat.mounted())
        GTEST_SKIP() << exfat.why();
    const NativePath file = exfat.AddFile("file.txt", 0644);
    // The case arises only when the number is really given out again, which the test cannot force.
    if (DeviceOf(file) != device)
        GTEST_SKIP() << "the second volume was given another device";
    std::error_code error;
    EXPECT_FALSE(ReplaceAttributes(file, attr::ReadOnly, error));
    EXPECT_EQ(error, EntryError::ReadOnlyNotKept);
}

TEST(EntryFaultsOnMounts, AReadOnlyMountRefusesEverythingAndIsTold) {
    ScopedMount ext4("ext4-128");
    if (!ext4.mounted())
        GTEST_SKIP() << ext4.why();
    const NativePath file = ext4.AddFile("file.txt", 0644);
    // The file has to be made first, while the volume still takes writes.
    ASSERT_TRUE(ext4.Remount("ro"));
    std::error_code error;
    EXPECT_FALSE(ReplaceAttributes(file, attr::ReadOnly, error));
    EXPECT_EQ(error, EntryError::OnReadOnlyVolume);
    TDateTime created, modified, accessed;
    ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
    // The modified time is moved so that there is something to write; unchanged times might need
    // no write and so meet no refusal.
    EXPECT_FALSE(WriteFileDates(file, created, modified + 1, accessed, error));
    EXPECT_EQ(error, EntryError::OnReadOnlyVolume);
    // A plain read tells it too, so a caller can know before trying any change.
    EXPECT_EQ(StateOf(file).unchangeable, EntryError::OnReadOnlyVolume);
}

TEST(EntryFaultsOnMounts, FatRefusesWhatItCannotKeepAndIsTold) {
    ScopedMount fat("fat-fuse");
    if (!fat.mounted())
        GTEST_SKIP() << fat.why();
    const NativePath file = fat.AddFile("file.txt", 0644);
    const mode_t before = ModeOf(file);
    std::error_code error;
    // Its driver has no chmod and no extended attributes.
    EXPECT_FALSE(ReplaceAttributes(file, attr::ReadOnly, error));
    // Only that there is an error is checked here, not which one, while the missing extended
    // attributes below must give not_supported.
    EXPECT_TRUE(error);
    EXPECT_FALSE(ReplaceAttributes(file, attr::Hidden, error));
    EXPECT_EQ(error, std::errc::not_supported);
    EXPECT_EQ(ModeOf(file), before);
    // Its two-second steps are its own rounding, not a refusal.
    TDateTime created, modified, accessed;
    ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
    // Seven and a half seconds past the minute falls between two steps, so the stored time must
    // differ a little. That has to count as success, unlike the clamping by years on ext4.
    const TDateTime odd = CombineDateTime({2001, 2, 3, 4, 5, 7, 500});
    EXPECT_TRUE(WriteFileDates(file, created, odd, odd, error)) << error.message();
}

TEST(EntryFaultsOnMounts, AnIgnoredReadOnlyIsNotReportedAsDone) {
    ScopedMount exfat("exfat-fuse");
    if (!exfat.mounted())
        GTEST_SKIP() << exfat.why();
    const NativePath file = exfat.AddFile("file.txt", 0644);
    const mode_t before = ModeOf(file);
    std::error_code error;
    // Its driver answers chmod with success and keeps nothing.
    EXPECT_FALSE(ReplaceAttributes(file, attr::ReadOnly, error));
    // The return value of chmod proves nothing on this volume; only the mode found afterwards
    // shows that the file did not become read-only.
    EXPECT_EQ(error, EntryError::ReadOnlyNotKept);
    EXPECT_EQ(ModeOf(file), before);
    EXPECT_EQ(ReadAttributes(file), attr::Normal);
}

TEST_F(EntryFaults, AnImmutableFileRefusesEverythingAndStaysAsItWas) {
    const NativePath file = folder.AddFile("fixed.txt");
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    // Setting the flag needs privileges and a file system that knows it, so a failed command skips
    // the test.
    if (std::system(("chattr +i " + file + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "the immutable flag cannot be set here";
    std::error_code error;
    // Results are only gathered while the flag is set. An assertion that failed here would end the
    // test with the file still immutable, and its folder could not be removed.
    const bool hidden = ReplaceAttributes(file, attr::Hidden, error);
    // Copied at once, because the next call reuses the same error variable.
    const std::error_code hiddenError = error;
    const bool readOnly = ReplaceAttributes(file, attr::ReadOnly, error);
    const std::error_code readOnlyError = error;
    TDateTime created, modified, accessed;
    ReadFileDates(file, created, modified, accessed);
    const bool times = WriteFileDates(file, created, modified + 1, accessed, error);
    const std::error_code timesError = error;
    // From here on the file can be removed again, so the gathered results may be checked.
    ASSERT_EQ(std::system(("chattr -i " + file).c_str()), 0);
    EXPECT_FALSE(hidden);
    EXPECT_EQ(hiddenError, std::errc::operation_not_permitted);
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(readOnlyError, std::errc::operation_not_permitted);
    EXPECT_FALSE(times);
    EXPECT_EQ(timesError, std::errc::operation_not_permitted);
    // Neither half of any change got through: the permissions are as set at the start and no
    // record was made.
    EXPECT_EQ(ModeOf(file), 0644u);
    EXPECT_EQ(StoredValue(file), "");
}

} // namespace
