// On an NTFS volume the attribute bits and the creation time are NTFS's own, the ones Windows
// reads: checked through the driver's raw values and, unmounted, with ntfs-3g's own tools.
#include "DosAttrib.h"
#include "Entry.h"
#include "EntryError.h"
#include "FileAttributes.h"
#include "LinuxTestSupport.h"
#include "PlayDates.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Puts the first byte highest: 00 00 20 20 becomes 0x2020. `size` may be at most 8, the length of
// the buffer, and has to match the attribute's length exactly.
std::uint64_t RawBigEndian(const NativePath& path, const char* name, std::size_t size) {
    unsigned char bytes[8] = {};
    EXPECT_EQ(lgetxattr(path.c_str(), name, bytes, size), static_cast<ssize_t>(size)) << name;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

std::uint32_t RawBits(const NativePath& path) {
    return static_cast<std::uint32_t>(RawBigEndian(path, "system.ntfs_attrib_be", 4));
}

// The reverse of RawBits: 0x2020 is written as 00 00 20 20, so the result does not depend on the
// machine's byte order.
void SetRawBits(const NativePath& path, std::uint32_t bits) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(bits >> 24), static_cast<unsigned char>(bits >> 16),
        static_cast<unsigned char>(bits >> 8), static_cast<unsigned char>(bits)};
    ASSERT_EQ(lsetxattr(path.c_str(), "system.ntfs_attrib_be", bytes, 4, 0), 0);
}

// A size of 0 asks for the length without copying the value. An empty record would give 0 and
// still count as present; a missing one gives -1.
bool HasDosRecord(const NativePath& path) {
    return lgetxattr(path.c_str(), "user.DOSATTRIB", nullptr, 0) >= 0;
}

// What ntfsinfo prints of an entry on the unmounted image: its attributes and creation time.
std::string NtfsInfo(const std::string& image, const std::string& name) {
    const std::string command = "ntfsinfo -F /" + name + " " + image + " 2>/dev/null";
    // The pointer closes the pipe on return. If popen fails it is null, the loop does not run and
    // the output stays empty, which the caller takes as a reason to skip.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char line[512];
    while (pipe && fgets(line, sizeof line, pipe.get()))
        output += line;
    return output;
}

class NtfsVolume : public testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running, so the tests can rely on the mount.
    void SetUp() override {
        if (!ntfs.mounted())
            GTEST_SKIP() << ntfs.why();
    }
    // Not empty: ntfs-3g shows an empty system file as a FIFO, its convention for special files.
    NativePath AddFile(const std::string& name) {
        const NativePath path = ntfs.Path(name);
        const int file = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        EXPECT_EQ(write(file, "data", 4), 4);
        close(file);
        return path;
    }
    ScopedMount ntfs{"ntfs-3g"};
};

TEST_F(NtfsVolume, AttributeReplacesSetTheNtfsBitsAndKeepTheOthers) {
    struct Case {
        std::uint32_t value;
        std::uint32_t raw;
    };
    // Starting from archive + not-content-indexed: the latter is kept, archive is cleared.
    constexpr std::uint32_t kept = attr::NotContentIndexed;
    const Case cases[] = {{attr::ReadOnly, kept | attr::ReadOnly},
                          {attr::Hidden, kept | attr::Hidden},
                          {attr::System, kept | attr::System},
                          {attr::Normal, kept}};
    const NativePath file = AddFile("file.txt");
    const NativePath folder = ntfs.Path("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.value);
        SetRawBits(file, kept | attr::Archive);
        std::error_code error;
        ASSERT_TRUE(ReplaceAttributes(file, row.value, error)) << error.message();
        EXPECT_EQ(RawBits(file), row.raw);
        EXPECT_EQ(ReadAttributes(file), row.raw);
        ASSERT_TRUE(ReplaceAttributes(folder, row.value, error)) << error.message();
        EXPECT_EQ(RawBits(folder) & ~kept, (row.raw & ~kept) | attr::Directory);
    }
    EXPECT_FALSE(HasDosRecord(file));
    EXPECT_FALSE(HasDosRecord(folder));
}

TEST_F(NtfsVolume, HiddenAndACreationTimeAreWhatWindowsReads) {
    const NativePath file = AddFile("report.doc");
    const NativePath other = AddFile("other.doc");
    // A neighbour's bits are noted first, to show at the end that the changes stayed with their
    // own file.
    const std::uint32_t otherBits = RawBits(other);
    std::error_code error;
    ASSERT_TRUE(ReplaceAttributes(file, attr::Hidden, error)) << error.message();
    TDateTime created, modified, accessed;
    // Fetches the modified and accessed times to hand back below, so that the creation time is the
    // one that changes.
    ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
    // 2001-02-03 04:05:06.789 in Berlin is 03:05:06.789 UTC.
    const TDateTime wanted = CombineDateTime({2001, 2, 3, 4, 5, 6, 789});
    ASSERT_TRUE(WriteFileDates(file, wanted, modified, accessed, error)) << error.message();
    // NTFS counts steps of 100 ns from 1601: (981,169,506,789 + 11,644,473,600,000) * 10,000 =
    // 126,256,431,067,890,000.
    EXPECT_EQ(RawBigEndian(file, "system.ntfs_crtime_be", 8),
              static_cast<std::uint64_t>(NtTimeFromUtcMilliseconds(981'169'506'789)));
    ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
    EXPECT_EQ(SplitDateTime(created), SplitDateTime(wanted));
    EXPECT_FALSE(HasDosRecord(file));
    EXPECT_EQ(RawBits(other), otherBits);

    // ntfsinfo reads the image and not the mounted folder, so the driver must first have written
    // everything out and let go of it.
    ASSERT_TRUE(ntfs.Unmount());
    const std::string info = NtfsInfo(ntfs.Image(), "report.doc");
    if (info.empty())
        GTEST_SKIP() << "ntfsinfo could not read the image";
    EXPECT_NE(info.find("File Creation Time:\t Sat Feb  3 03:05:06 2001 UTC"), std::string::npos)
        << info;
    // Hidden stands alone here: replacing the attributes left no archive bit behind.
    EXPECT_NE(info.find("File attributes:\t HIDDEN (0x00000002)"), std::string::npos) << info;
}

TEST(NtfsReadOnlyVolume, RefusedChangesAreToldAndLeaveTheBits) {
    ScopedMount ntfs("ntfs-3g", "ro");
    if (!ntfs.mounted())
        GTEST_SKIP() << ntfs.why();
    const NativePath root = ntfs.Path();
    const std::uint32_t before = RawBits(root);
    std::error_code error;
    EXPECT_FALSE(ReplaceAttributes(root, attr::Hidden, error));
    EXPECT_EQ(error, EntryError::OnReadOnlyVolume);
    EXPECT_EQ(RawBits(root), before);
    EntryState state;
    ASSERT_TRUE(ReadEntryState(root, state, error)) << error.message();
    EntryChange change;
    change.created = 981'169'506'789;
    change.attributes = attr::System;
    const ChangeOutcome outcome = ChangeEntry(root, state, change);
    EXPECT_EQ(outcome.refused, EntryError::OnReadOnlyVolume);
    EXPECT_EQ(RawBits(root), before);
}

} // namespace
