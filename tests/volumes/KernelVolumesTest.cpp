// The file services on the kernel's own FAT, exFAT, NTFS (ntfs3), SMB (cifs) and CD volumes, as
// a desktop mounts them and as its user: every change is checked through the driver's own call,
// NTFS's unmounted image or the SMB server, never through the program's own reading.
#include "KernelVolumes.h"

#include "apply/ChangeReport.h"
#include "services/Entry.h"
#include "services/EntryError.h"
#include "services/FileAttributes.h"
#include "services/PutBack.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t Settable = attr::Settable;

// The volumes whose own bits hold the attributes.
const std::vector<std::string> AttributeVolumes = {"vfat", "exfat", "ntfs3", "smb"};

bool ExfatHasAttributeCalls() {
    const std::string probe = FreshFolder("exfat", "probe");
    return FatBitsOf(probe).has_value();
}

// The settable bits of each entry as its volume keeps them, seen from outside the program.
std::map<std::string, std::uint32_t> OutsideBits(const std::string& volume,
                                                 const std::vector<std::string>& paths) {
    std::map<std::string, std::uint32_t> bits;
    const std::string root = VolumeSetting(volume) + "/";
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(path.substr(root.size()));
    if (volume == "ntfs3" || volume == "smb") {
        const auto views = volume == "ntfs3" ? NtfsView(names) : SmbView(names);
        for (std::size_t i = 0; i < paths.size(); ++i)
            bits[paths[i]] = views.at(names[i]).attributes & Settable;
        return bits;
    }
    for (const std::string& path : paths) {
        if (const std::optional<std::uint32_t> fat = FatBitsOf(path)) {
            bits[path] = *fat & Settable;
        } else {
            // An exFAT driver without attribute calls keeps only a file's read-only.
            struct stat status {};
            lstat(path.c_str(), &status);
            bits[path] =
                S_ISREG(status.st_mode) && !(status.st_mode & S_IWUSR) ? attr::ReadOnly : 0;
        }
    }
    return bits;
}

struct AttributeCase {
    const char* name;
    std::uint32_t asked;
};

const AttributeCase AttributeCases[] = {
    {"readonly", attr::ReadOnly},
    {"hidden", attr::Hidden},
    {"system", attr::System},
    {"archive", attr::Archive},
    {"hidden-system", attr::Hidden | attr::System},
    {"all", attr::ReadOnly | attr::Hidden | attr::System | attr::Archive},
};

// Why the volume refuses these bits on an entry that has `old`, or nothing.
std::error_code RefusalOn(const std::string& volume, bool exfatCalls, bool folder,
                          std::uint32_t old, std::uint32_t asked) {
    if (volume != "exfat")
        return {};
    if (!exfatCalls) {
        const std::uint32_t keepable = folder ? 0 : attr::ReadOnly;
        return (asked & ~keepable & (attr::Hidden | attr::System | attr::Archive | attr::ReadOnly))
                   ? std::error_code(EntryError::ExfatKeepsOnlyReadOnly)
                   : std::error_code();
    }
    if ((old | asked) & attr::System)
        return EntryError::ExfatSystemForAdministrator;
    return folder && (asked & attr::ReadOnly)
               ? std::error_code(EntryError::ExfatKeepsNoFolderReadOnly)
               : std::error_code();
}

class EveryVolume : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (const std::string why = WhyNoVolume(GetParam()); !why.empty())
            GTEST_SKIP() << why;
    }
};

// Each attribute, then Normal, on a file and a folder: what the volume keeps is what was asked,
// or the refusal names the volume and nothing changed.
TEST_P(EveryVolume, EachAttributeLandsInTheVolumesOwnBits) {
    const std::string volume = GetParam();
    const bool exfatCalls = volume == "exfat" && ExfatHasAttributeCalls();
    const std::string folder = FreshFolder(volume, "attributes");
    std::vector<std::string> paths;
    for (const AttributeCase& one : AttributeCases) {
        paths.push_back(folder + "/" + one.name + ".txt");
        MakeFileAt(paths.back());
        paths.push_back(folder + "/" + one.name + " folder");
        MakeFolderAt(paths.back());
    }
    const auto before = OutsideBits(volume, paths);
    std::map<std::string, std::uint32_t> expected;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        const bool isFolder = i % 2 == 1;
        const std::uint32_t asked = AttributeCases[i / 2].asked;
        const std::error_code refusal =
            RefusalOn(volume, exfatCalls, isFolder, before.at(path), asked);
        std::error_code error;
        EXPECT_EQ(ReplaceAttributes(path, asked, error), !refusal)
            << path << ": " << error.message();
        EXPECT_EQ(error, refusal) << path << ": " << error.message();
        expected[path] = refusal ? before.at(path) : asked;
        // What the program shows afterwards is what the volume keeps.
        EXPECT_EQ(ReadAttributes(path) & Settable, expected[path]) << path;
    }
    EXPECT_EQ(OutsideBits(volume, paths), expected);

    // Normal takes every settable bit away, System included where the volume lets it.
    for (const std::string& path : paths) {
        const bool isFolder = std::filesystem::is_directory(path);
        const std::error_code refusal =
            RefusalOn(volume, exfatCalls, isFolder, expected[path], attr::Normal);
        std::error_code error;
        ReplaceAttributes(path, attr::Normal, error);
        EXPECT_EQ(error, refusal) << path << ": " << error.message();
        if (!refusal)
            expected[path] = 0;
        EXPECT_EQ(ReadAttributes(path) & Settable, expected[path]) << path;
    }
    EXPECT_EQ(OutsideBits(volume, paths), expected);
}

// A new creation time is set where the volume can take it from Linux (SMB), and refused with a
// reason that names the volume elsewhere: the creation time there stays what it was.
TEST_P(EveryVolume, CreationTimeIsSetOrRefusedNamingTheVolume) {
    const std::string volume = GetParam();
    const std::string folder = FreshFolder(volume, "created");
    const std::vector<std::string> paths = {folder + "/file.txt", folder + "/folder"};
    MakeFileAt(paths[0]);
    MakeFolderAt(paths[1]);
    const std::map<std::string, std::error_code> refusals = {
        {"vfat", EntryError::FatCreationTimeFixed},
        {"exfat", EntryError::ExfatCreationTimeFixed},
        {"ntfs3", EntryError::Ntfs3CreationTimeFixed},
        {"smb", {}}};
    const std::error_code refusal = refusals.at(volume);
    constexpr std::int64_t asked = 981'169'506'000; // 2001-02-03 03:05:06 UTC
    std::map<std::string, std::int64_t> births;
    for (const std::string& path : paths) {
        births[path] = BirthOf(path);
        EntryState seen;
        std::error_code error;
        ASSERT_TRUE(ReadEntryState(path, seen, error)) << error.message();
        ASSERT_TRUE(seen.created);
        EXPECT_EQ(*seen.created, births[path]) << path;
        EntryChange change;
        change.created = asked;
        const ChangeOutcome outcome = ChangeEntry(path, seen, change);
        EXPECT_EQ(outcome.created, refusal) << path << ": " << outcome.created.message();
        EntryState now;
        ASSERT_TRUE(ReadEntryState(path, now, error));
        EXPECT_EQ(now.created, refusal ? births[path] : asked) << path;
        // Nothing is stored anywhere else: no extended attribute of NTFS's creation-time name.
        EXPECT_LT(lgetxattr(path.c_str(), "system.ntfs_crtime_be", nullptr, 0), 0) << path;
    }
    if (volume == "ntfs3" || volume == "smb") {
        const std::string root = VolumeSetting(volume) + "/";
        const std::vector<std::string> names = {paths[0].substr(root.size()),
                                                paths[1].substr(root.size())};
        const auto views = volume == "ntfs3" ? NtfsView(names) : SmbView(names);
        for (std::size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(views.at(names[i]).createdSeconds * 1000,
                      refusal ? births[paths[i]] / 1000 * 1000 : asked)
                << views.at(names[i]).raw;
    } else {
        for (const std::string& path : paths)
            EXPECT_EQ(BirthOf(path), births[path]) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(KernelVolumes, EveryVolume, testing::ValuesIn(AttributeVolumes));

// An NTFS extended attribute named like ntfs-3g's creation time, as an earlier version of the
// program left one on ntfs3, is not what Windows shows: the birth time is, and the stray
// attribute is left as it is.
TEST(Ntfs3, StrayCreationTimeAttributeIsNotShown) {
    if (const std::string why = WhyNoVolume("ntfs3"); !why.empty())
        GTEST_SKIP() << why;
    const std::string file = FreshFolder("ntfs3", "stray") + "/old.txt";
    MakeFileAt(file);
    const unsigned char stray[8] = {0x01, 0xC0, 0x8D, 0x86, 0x2B, 0x3C, 0x80, 0x00};
    ASSERT_EQ(lsetxattr(file.c_str(), "system.ntfs_crtime_be", stray, sizeof stray, 0), 0);
    EntryState state;
    std::error_code error;
    ASSERT_TRUE(ReadEntryState(file, state, error)) << error.message();
    EXPECT_EQ(state.created, BirthOf(file));
    EXPECT_TRUE(ReplaceAttributes(file, attr::Hidden, error)) << error.message();
    unsigned char kept[8] = {};
    EXPECT_EQ(lgetxattr(file.c_str(), "system.ntfs_crtime_be", kept, sizeof kept), 8);
    EXPECT_EQ(std::memcmp(kept, stray, sizeof kept), 0);
}

// FAT keeps the modified time in 2-second steps and exFAT in 10 ms steps: a time it rounded is
// reported with the time it kept.
TEST(FatVolumes, RoundedModifiedTimeIsReported) {
    for (const auto& [volume, asked, kept] :
         {std::tuple{"vfat", 1'600'000'001'000, 1'600'000'000'000},
          std::tuple{"exfat", 1'600'000'000'005, 1'600'000'000'000}}) {
        if (!WhyNoVolume(volume).empty())
            continue;
        const std::string file = FreshFolder(volume, "rounding") + "/file.txt";
        MakeFileAt(file);
        EntryState seen;
        std::error_code error;
        ASSERT_TRUE(ReadEntryState(file, seen, error));
        EntryChange change;
        change.modified = asked;
        const ChangeOutcome outcome = ChangeEntry(file, seen, change);
        ASSERT_EQ(outcome.notKept.size(), 1u) << volume;
        EXPECT_EQ(outcome.notKept[0].stamp, StampKind::Modified);
        EXPECT_EQ(outcome.notKept[0].asked, asked);
        EXPECT_EQ(outcome.notKept[0].stored, kept) << volume;
    }
}

// Windows shows every entry of a CD or DVD read-only, and nothing on it can be changed.
class Disc : public EveryVolume {};

TEST_P(Disc, EntriesAreReadOnlyAndUnchangeable) {
    for (const std::string name : {"file.txt", "folder"}) {
        const std::string path = VolumeSetting(GetParam()) + "/" + name;
        EntryState state;
        std::error_code error;
        ASSERT_TRUE(ReadEntryState(path, state, error)) << path << ": " << error.message();
        ASSERT_TRUE(state.attributes);
        EXPECT_TRUE(*state.attributes & attr::ReadOnly) << path;
        EXPECT_EQ(state.unchangeable, EntryError::OnDisc);
        EntryChange change;
        change.attributes = attr::Hidden;
        change.modified = 1'600'000'000'000;
        EXPECT_EQ(ChangeEntry(path, state, change).refused, EntryError::OnDisc);
    }
}

INSTANTIATE_TEST_SUITE_P(KernelVolumes, Disc, testing::Values("iso9660", "udf"));

// The journal's put-back of a change on FAT, NTFS and SMB: undone as "Undo Last Change" does, and
// after the program was killed half-way, as start-up does. What the volume keeps is checked from
// outside.
class PutBackOn : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (const std::string why = WhyNoVolume(GetParam()); !why.empty())
            GTEST_SKIP() << why;
        state = std::filesystem::temp_directory_path() / ("quorvane-state-" + GetParam());
        std::filesystem::remove_all(state);
        std::filesystem::create_directories(state);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(state); }

    // Files with set bits to start from: read-only and hidden, hidden, none.
    std::vector<std::string> Files(const std::string& name) {
        const std::string folder = FreshFolder(GetParam(), name);
        std::vector<std::string> files;
        const std::uint32_t starts[] = {attr::ReadOnly | attr::Hidden, attr::Hidden, attr::Normal};
        for (int i = 0; i < 3; ++i) {
            files.push_back(folder + "/file" + std::to_string(i) + ".txt");
            MakeFileAt(files.back());
            std::error_code error;
            EXPECT_TRUE(ReplaceAttributes(files.back(), starts[i], error)) << error.message();
        }
        return files;
    }

    // The change of every file: system and a new creation time where the volume sets one.
    static FileEdits Edits() {
        FileEdits edits;
        edits.attributes = attr::System | attr::Archive;
        return edits;
    }

    std::filesystem::path state;
};

TEST_P(PutBackOn, UndoGivesBackTheBitsAndCreationTime) {
    const std::vector<std::string> files = Files("undo");
    const auto bitsBefore = OutsideBits(GetParam(), files);
    std::map<std::string, std::optional<UtcMilliseconds>> createdBefore;
    std::vector<JournalEntry> done;
    for (const std::string& file : files) {
        EntryState before;
        std::error_code error;
        ASSERT_TRUE(ReadEntryState(file, before, error));
        createdBefore[file] = before.created;
        EntryChange change;
        change.attributes = attr::System;
        if (GetParam() == "smb")
            change.created = 981'169'506'000;
        const ChangeOutcome outcome = ChangeEntry(file, before, change);
        ASSERT_TRUE(outcome.succeeded()) << file << ": " << outcome.attributes.message();
        EntryState after;
        ASSERT_TRUE(ReadEntryState(file, after, error));
        done.push_back({file, {}, before, after});
    }
    for (const auto& [file, bits] : OutsideBits(GetParam(), files))
        ASSERT_EQ(bits, attr::System) << file;

    ChangeJournal journal;
    PutBackOutcome outcome;
    ASSERT_FALSE(PutBackAll(CompactEntries(done), PutBackRule::ExactlyAsLeft, &journal, outcome));
    for (const auto& list : {outcome.leftAlone, outcome.failed})
        for (const EntryNotPutBack& entry : list)
            ADD_FAILURE() << entry.path << ": " << entry.why.message();
    EXPECT_EQ(OutsideBits(GetParam(), files), bitsBefore);
    for (const std::string& file : files) {
        EntryState now;
        std::error_code error;
        ASSERT_TRUE(ReadEntryState(file, now, error));
        EXPECT_EQ(now.created, createdBefore[file]) << file;
    }
}

TEST_P(PutBackOn, ChangeKilledHalfWayIsPutBackAtStartUp) {
    const std::vector<std::string> files = Files("killed");
    const auto bitsBefore = OutsideBits(GetParam(), files);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The change, killed as soon as its first file has been changed.
        std::vector<ShownEntry> entries;
        for (const std::string& file : files)
            entries.push_back({file, false, {}, nullptr, EntryKind::File});
        const FileEdits edits = Edits();
        ApplyReport report;
        ChangeReporter reporter(report);
        MakeJournaledChanges(
            entries,
            [&edits](std::size_t, PlannedChange& planned) {
                PlanEdits(edits, planned);
                return true;
            },
            reporter,
            [](std::size_t made, Stage stage) {
                if (stage == Stage::Changing && made >= 1)
                    raise(SIGKILL);
            });
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the change was not cut short";
    EXPECT_NE(OutsideBits(GetParam(), files), bitsBefore) << "nothing was changed before the kill";

    std::vector<LeftJournal> left = FindLeftJournals();
    ASSERT_EQ(left.size(), 1u);
    std::vector<JournalEntry> entries;
    ASSERT_FALSE(left[0].Read(entries));
    PutBackOutcome outcome;
    ASSERT_FALSE(PutBackAll(CompactEntries(entries), PutBackRule::LeftByChange, nullptr, outcome));
    for (const auto& list : {outcome.leftAlone, outcome.failed})
        for (const EntryNotPutBack& entry : list)
            ADD_FAILURE() << entry.path << ": " << entry.why.message();
    EXPECT_EQ(OutsideBits(GetParam(), files), bitsBefore);
    EXPECT_FALSE(left[0].Remove());
}

INSTANTIATE_TEST_SUITE_P(KernelVolumes, PutBackOn, testing::Values("vfat", "ntfs3", "smb"));

} // namespace
