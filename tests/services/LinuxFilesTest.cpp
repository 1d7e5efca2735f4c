// What only the Linux back-end does: special files, byte names, the permissions behind read-only
// and the user.DOSATTRIB value that Samba and Wine share.
#include "DosAttrib.h"
#include "DosAttribBytes.h"
#include "Entry.h"
#include "EntryError.h"
#include "FileAttributes.h"
#include "FileSize.h"
#include "LinuxTestSupport.h"
#include "PlayDates.h"
#include "Rename.h"
#include "TempFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets a fixture of its own, so the temporary folder is fresh every time and names such
// as "fifo" or "file" can recur from test to test.
class LinuxFiles : public testing::Test {
protected:
    void RequireUserXattrs() {
        if (!HasUserExtendedAttributes(folder.Path()))
            GTEST_SKIP() << "this file system keeps no user extended attributes";
    }
    TempFolder folder;
};

// Opening a FIFO for reading waits until someone opens it for writing, and nobody does here. A
// back-end that opened the entry to learn about it would therefore hang this test rather than fail
// an expectation.
TEST_F(LinuxFiles, SpecialFilesNeverBlock) {
    const NativePath fifo = folder.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const NativePath unreadable = folder.AddFile("unreadable", "secret");
    ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
    // The three paths rule out three shortcuts: opening the FIFO blocks, opening the mode 0 file
    // is refused to an ordinary user, and reading /dev/zero for its length never ends. Dates,
    // attributes and size have to come from the entry's metadata.
    for (const NativePath& path : {fifo, unreadable, NativePath("/dev/zero")}) {
        TDateTime created, modified, accessed;
        EXPECT_TRUE(ReadFileDates(path, created, modified, accessed)) << path;
        EXPECT_NE(modified, 0);
        EXPECT_NE(ReadAttributes(path), attr::Invalid);
        // The result is dropped on purpose: what matters for the FIFO and the device is that the
        // call returns.
        FileSizeOf(path);
    }
    // "secret" is six bytes, and the size is known although mode 0 forbids reading the content.
    EXPECT_EQ(FileSizeOf(unreadable), 6);
}

TEST_F(LinuxFiles, FifoTakesWhatItsPermissionsCanHold) {
    RequireUserXattrs();
    const NativePath fifo = folder.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::error_code error;
    // Linux stores no user extended attributes on a FIFO: normal and read-only need none,
    // hidden does and is refused with the system's reason.
    EXPECT_TRUE(ReplaceAttributes(fifo, attr::Normal, error)) << error.message();
    EXPECT_TRUE(ReplaceAttributes(fifo, attr::ReadOnly, error)) << error.message();
    // Read-only survives without a stored record because it is read from the mode: a FIFO with no
    // write permission left reads as read-only.
    EXPECT_EQ(ReadAttributes(fifo), attr::ReadOnly);
    EXPECT_FALSE(ReplaceAttributes(fifo, attr::Hidden, error));
    EXPECT_TRUE(error);
}

// Linux file names are plain bytes. A path that went through a text conversion on its way to a
// system call would name another file or fail, so the test takes such a name through dates,
// attributes, size and rename in turn.
TEST_F(LinuxFiles, NamesThatAreNotUtf8Work) {
    RequireUserXattrs();
    // The byte E9 followed by a dot is not a valid UTF-8 sequence. The dot also ends the hex
    // escape; a hex digit there would have become part of it.
    const NativePath file = folder.AddFile("caf\xE9.txt", "bytes");
    std::error_code error;
    const TDateTime when = CombineDateTime({2015, 6, 7, 8, 9, 10, 11});
    ASSERT_TRUE(WriteFileDates(file, when, when, when, error)) << error.message();
    TDateTime created, modified, accessed;
    ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
    // Dates are compared as calendar fields because a floating-point TDateTime cannot hold most
    // milliseconds exactly; two values for the same millisecond may differ in their last bits.
    EXPECT_EQ(SplitDateTime(created), SplitDateTime(when));
    ASSERT_TRUE(ReplaceAttributes(file, attr::Hidden, error)) << error.message();
    EXPECT_EQ(ReadAttributes(file), attr::Hidden);
    EXPECT_EQ(FileSizeOf(file), 5);
    // FF and FE occur nowhere in UTF-8, so the target name is tested as well as the source. The
    // size of 5 at the new path shows that the content went along.
    ASSERT_TRUE(RenameWithoutReplacing(file, {}, folder.Path("\xFF\xFE.txt"), error))
        << error.message();
    EXPECT_EQ(FileSizeOf(folder.Path("\xFF\xFE.txt")), 5);
}

// For a file, read-only lives in both the mode and the stored record. For a folder it lives in the
// record alone, because taking write permission from a folder would stop entries being created or
// removed in it.
TEST_F(LinuxFiles, ReadOnlyIsTheWritePermissionOfAFileOnly) {
    RequireUserXattrs();
    const NativePath file = folder.AddFile("file");
    ASSERT_EQ(chmod(file.c_str(), 0664), 0);
    std::error_code error;
    ASSERT_TRUE(ReplaceAttributes(file, attr::ReadOnly, error)) << error.message();
    // All three write bits go: 0664 without 0222 is 0444.
    EXPECT_EQ(ModeOf(file), 0444u);
    EXPECT_EQ(ParseDosAttrib(StoredValue(file))->attributes, attr::ReadOnly);
    ASSERT_TRUE(ReplaceAttributes(file, attr::Normal, error)) << error.message();
    // Clearing read-only gives write permission back to the owner alone, so 0444 becomes 0644 and
    // not the 0664 the file began with. The group's bit was not remembered.
    EXPECT_EQ(ModeOf(file), 0644u);

    const NativePath sub = folder.AddFolder("sub");
    ASSERT_EQ(chmod(sub.c_str(), 0755), 0);
    ASSERT_TRUE(ReplaceAttributes(sub, attr::ReadOnly, error)) << error.message();
    EXPECT_EQ(ModeOf(sub), 0755u);
    // The record of a folder carries the directory bit too, although the caller asked for
    // read-only alone.
    EXPECT_EQ(ParseDosAttrib(StoredValue(sub))->attributes, attr::Directory | attr::ReadOnly);
}

// Linux lets an owner change the times and mode of a file that is not writable, but setting a user
// extended attribute needs write permission. Storing a creation time on a 0444 file therefore
// needs that permission for a moment, and the mode must be 0444 again afterwards.
TEST_F(LinuxFiles, OwnersReadOnlyFileTakesTimesAndAttributes) {
    RequireUserXattrs();
    const NativePath file = folder.AddFile("mine.txt");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    const TDateTime when = CombineDateTime({2005, 5, 5, 5, 5, 5, 5});
    // Answers with a bool instead of an expectation, because it may run in a forked child: a
    // failure recorded there would stay in the child, and the exit status is what reaches the
    // test.
    const auto modeIs = [&](mode_t expected) {
        struct stat status;
        return stat(file.c_str(), &status) == 0 && (status.st_mode & 07777) == expected;
    };
    // The steps build on each other and the chain stops at the first that fails. New times leave
    // 0444 alone, setting read-only again does too, and replacing it with hidden drops read-only,
    // which turns the mode into 0644.
    EXPECT_TRUE(AsOrdinaryOwner({file}, [&] {
        std::error_code error;
        TDateTime created, modified, accessed;
        return WriteFileDates(file, when, when, when, error) &&
               ReadFileDates(file, created, modified, accessed) &&
               LocalMillisecondsOf(created) == LocalMillisecondsOf(when) && modeIs(0444) &&
               ReplaceAttributes(file, attr::ReadOnly, error) && modeIs(0444) &&
               ReplaceAttributes(file, attr::Hidden, error) && modeIs(0644) &&
               ReadAttributes(file) == attr::Hidden;
    }));
}

// A leading dot makes an entry read as hidden whatever the record says. Setting normal therefore
// cannot make it visible, and other bits such as system are added to hidden.
TEST_F(LinuxFiles, DotFilesReadAsHidden) {
    RequireUserXattrs();
    const NativePath dotFile = folder.AddFile(".profile");
    std::error_code error;
    ASSERT_TRUE(ReplaceAttributes(dotFile, attr::Normal, error)) << error.message();
    EXPECT_EQ(ReadAttributes(dotFile), attr::Hidden);
    ASSERT_TRUE(ReplaceAttributes(dotFile, attr::System, error)) << error.message();
    EXPECT_EQ(ReadAttributes(dotFile), attr::Hidden | attr::System);
    // The trailing slash must not hide the name: the last component is still ".config".
    EXPECT_EQ(ReadAttributes(folder.AddFolder(".config") + "/"), attr::Directory | attr::Hidden);
    // A final "." stands for the folder itself and is not a name that begins with a dot, so hidden
    // must not appear.
    EXPECT_EQ(ReadAttributes(folder.Path() + "/."), attr::Directory);
}

TEST_F(LinuxFiles, StoresTheCreationTimeWhereSambaAndWineReadIt) {
    RequireUserXattrs();
    const NativePath file = folder.AddFile("a.txt");
    TDateTime created, modified, accessed;
    ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
    // An unchanged creation time needs no extended attribute.
    ASSERT_TRUE(WriteFileDates(file, created, modified, accessed));
    // StoredValue gives an empty string where the attribute is missing, so this shows that nothing
    // was stored.
    EXPECT_EQ(StoredValue(file), "");

    const TDateTime newCreated = CombineDateTime({1999, 9, 9, 9, 9, 9, 9});
    ASSERT_TRUE(WriteFileDates(file, newCreated, modified, accessed));
    const std::string value = StoredValue(file);
    // The explicit length of 4 keeps the terminating zero in the comparison; without it the
    // literal would end after "0x0".
    EXPECT_EQ(value.substr(0, 4), std::string("0x0\0", 4));
    // The bare string with its zero takes 4 bytes, so a length of 52 or more shows that a binary
    // record follows it.
    EXPECT_GE(value.size(), 52u);
    // Applying attributes carries the creation time over.
    std::error_code error;
    ASSERT_TRUE(ReplaceAttributes(file, attr::Hidden, error)) << error.message();
    // The text now says 0x2 for hidden, while the creation time from the earlier write is still
    // read back below.
    EXPECT_EQ(StoredValue(file).substr(0, 4), std::string("0x2\0", 4));
    ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
    EXPECT_EQ(SplitDateTime(created), SplitDateTime(newCreated));
}

TEST_F(LinuxFiles, ReadsWhatSambaAndWineWrote) {
    RequireUserXattrs();
    const NativePath wine = folder.AddFile("wine");
    // Three characters with neither a terminating zero nor a binary record: 0x6 is hidden, 0x2,
    // plus system, 0x4.
    Store(wine, "0x6");
    EXPECT_EQ(ReadAttributes(wine), attr::Hidden | attr::System);

    // Samba's version 5 for a file set hidden, created 2020-01-01 00:00:00 UTC.
    const NativePath samba = folder.AddFile("samba");
    // NT time counts steps of 100 ns from 1601-01-01 UTC: (1,577,836,800,000 + 11,644,473,600,000)
    // * 10,000 = 132,223,104,000,000,000.
    const std::int64_t created = NtTimeFromUtcMilliseconds(1'577'836'800'000);
    // The value begins with a zero byte, so its length has to be given; as a plain C string it
    // would be empty. There is no attribute text here, and hidden has to be found in the binary
    // part.
    std::string value("\0\0\x05\0\x05\0\0\0\x11\0\0\0\x02\0\0\0", 16);
    // Appends the creation time with its lowest byte first, whatever the byte order of the
    // machine, which brings the value to 24 bytes.
    for (int i = 0; i < 8; ++i)
        value.push_back(static_cast<char>((created >> (8 * i)) & 0xFF));
    Store(samba, value);
    EXPECT_EQ(ReadAttributes(samba), attr::Hidden);
    TDateTime createdValue, modified, accessed;
    ASSERT_TRUE(ReadFileDates(samba, createdValue, modified, accessed));
    EXPECT_EQ(LocalMillisecondsOf(createdValue),
              LocalMillisecondsOf(CombineDateTime({2020, 1, 1, 1, 0, 0, 0})))
        << "2020-01-01 00:00 UTC is 01:00 in Berlin";
}

TEST_F(LinuxFiles, AChangeRewritesOnlyWhatItChanges) {
    RequireUserXattrs();
    using namespace dosattrib_bytes;
    const UtcMilliseconds created = 981'173'106'789; // 2001-02-03 04:05:06.789 UTC
    const std::int64_t createdNt = NtTimeFromUtcMilliseconds(created);
    struct Case {
        const char* name;
        bool folder;
        std::string old;
        std::optional<UtcMilliseconds> created;
        std::uint32_t changedTo;
        std::string expected;
        std::uint32_t attributes; // as read afterwards
    };
    const Case cases[] = {
        {"Samba's version 5, foreign bits, what follows; hidden, system and a creation time", false,
         Bytes()
             .Zeros(2)
             .Header(5)
             .Zeros(2)
             .Version5(ValidAttribAndCreateTime, Foreign | attr::Archive, CreateTime)
             .Text(Trailing)
             .value,
         created, attr::Hidden | attr::System,
         Bytes()
             .Zeros(2)
             .Header(5)
             .Zeros(2)
             .Version5(ValidAttribAndCreateTime, Foreign | attr::Hidden | attr::System, createdNt)
             .Text(Trailing)
             .value,
         attr::Hidden | attr::System},
        {"version 3 with all its fields; read-only", false,
         Bytes()
             .Text("0x3022")
             .Zeros(2)
             .Header(3)
             .Version3(ValidAttribAndCreateTime | ValidVersion3Fields, 0x3022, CreateTime)
             .value,
         std::nullopt, attr::ReadOnly,
         Bytes()
             .Text("0x3001")
             .Zeros(2)
             .Header(3)
             .Version3(ValidAttribAndCreateTime | ValidVersion3Fields, 0x3001, CreateTime)
             .value,
         attr::ReadOnly},
        {"version 4 on a folder: its itime and directory bit", true,
         Bytes()
             .Text("0x10")
             .Zeros(2)
             .Header(4)
             .Zeros(2)
             .Version4(ValidAttribAndCreateTime | ValidITime, 0x10, CreateTime)
             .value,
         std::nullopt, attr::ReadOnly | attr::Archive,
         Bytes()
             .Text("0x31")
             .Zeros(2)
             .Header(4)
             .Zeros(2)
             .Version4(ValidAttribAndCreateTime | ValidITime, 0x31, CreateTime)
             .value,
         attr::Directory | attr::ReadOnly | attr::Archive},
        {"version 1, whose string grows; a creation time", false,
         Bytes().Text("0x0").Zeros(1).Header(1).Version1(0x0, CreateTime).Text(Trailing).value,
         created, attr::Archive,
         Bytes()
             .Text("0x20")
             .Zeros(2)
             .Header(1)
             .Zeros(2)
             .Version1(0x20, createdNt)
             .Text(Trailing)
             .value,
         attr::Archive},
        {"Wine's bare string stays one", false, "0x2", std::nullopt, attr::System, "0x4",
         attr::System},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NativePath path = c.folder ? folder.AddFolder("entry") : folder.AddFile("entry");
        Store(path, c.old);
        EntryState seen;
        std::error_code error;
        ASSERT_TRUE(ReadEntryState(path, seen, error)) << error.message();
        EntryChange change;
        change.created = c.created;
        change.attributes = c.changedTo;
        const ChangeOutcome outcome = ChangeEntry(path, seen, change);
        EXPECT_TRUE(outcome.succeeded()) << outcome.attributes.message() << outcome.times.message();
        EXPECT_EQ(testing::PrintToString(StoredValue(path)), testing::PrintToString(c.expected));
        EntryState now;
        ASSERT_TRUE(ReadEntryState(path, now, error)) << error.message();
        EXPECT_EQ(now.attributes, c.attributes);
        EXPECT_EQ(now.created, c.created ? c.created : seen.created);
        std::filesystem::remove_all(path);
    }
}

// A record that cannot be understood may hold something another program needs. Reading it reports
// failure instead of guessing, and writing refuses instead of overwriting it.
TEST_F(LinuxFiles, StoredValuesInAnUnknownFormAreNotReadAndNeverReplaced) {
    RequireUserXattrs();
    // Starts from a well-formed hidden record and overwrites bytes 36 to 43, its creation time,
    // lowest byte first. The time is then the one thing wrong with it. All bits set read as -1
    // when signed, which is 100 ns before 1601.
    const auto withCreateTime = [](std::uint64_t createTime) {
        std::string value = FormatDosAttrib(attr::Hidden, 1);
        for (int i = 0; i < 8; ++i)
            value[36 + i] = static_cast<char>((createTime >> (8 * i)) & 0xFF);
        return value;
    };
    const std::string cases[] = {
        "garbage",
        "",
        std::string("0x2\0\x09\0\x09\0", 8),          // unknown version
        std::string("0x2\0\x03\0\x03\0\0\0\x11", 11), // record cut short
        std::string(200, '\xFF'),
        withCreateTime(~std::uint64_t(0)),                 // before 1601 when read signed
        withCreateTime(std::uint64_t(0x7FFFFFFFFFFFFFFF)), // after the year 9999
    };
    for (const std::string& value : cases) {
        SCOPED_TRACE(testing::PrintToString(value));
        const NativePath file = folder.AddFile("bad");
        Store(file, value);
        EXPECT_EQ(ReadAttributes(file), attr::Invalid);
        TDateTime created, modified, accessed;
        EXPECT_FALSE(ReadFileDates(file, created, modified, accessed));
        std::error_code error;
        EXPECT_FALSE(ReplaceAttributes(file, attr::System, error));
        // The error names the stored form, so callers can tell this refusal from a system error.
        EXPECT_EQ(error, EntryError::StoredFormUnknown);
        const TDateTime when = CombineDateTime({2010, 1, 1, 0, 0, 0, 0});
        EXPECT_FALSE(WriteFileDates(file, when, when, when, error));
        // Checked after both refused writes: neither the attributes nor the dates may have touched
        // a byte.
        EXPECT_EQ(StoredValue(file), value);
        std::filesystem::remove(file);
    }
}

// Dates pass through TDateTime to the millisecond. Writing .123456789 back from it would leave
// .123000000, so a stamp that already shows the wanted time must be left as it is.
TEST_F(LinuxFiles, UnchangedTimesKeepTheirNanoseconds) {
    const NativePath file = folder.AddFile("a.txt");
    // utimensat takes the access time first and the modification time second, which is why the
    // checks below pair them that way.
    const timespec precise[2] = {{1'600'000'000, 123'456'789}, {1'600'000'100, 987'654'321}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), precise, 0), 0);
    TDateTime created, modified, accessed;
    ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
    ASSERT_TRUE(WriteFileDates(file, created, modified, accessed));
    struct stat status;
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_atim.tv_nsec, 123'456'789);
    EXPECT_EQ(status.st_mtim.tv_nsec, 987'654'321);
}

} // namespace
