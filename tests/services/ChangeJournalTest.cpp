#include "ChangeJournal.h"
#include "FileAttributes.h"
#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <tuple>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

long ProcessId() {
#ifdef _WIN32
    return static_cast<long>(GetCurrentProcessId());
#else
    return static_cast<long>(getpid());
#endif
}

// Every part of a state that a journal keeps.
auto KeptParts(const EntryState& state) {
    return std::tie(state.identity, state.kind, state.keptIn, state.keepsWhatItIsGiven,
                    state.modified, state.accessed, state.modifiedExact, state.accessedExact,
                    state.metadataChanged, state.mode, state.created, state.createdExact,
                    state.storedRecord, state.storedBits, state.attributes);
}

// A file with no stored record, read-only.
EntryState ReadOnlyFile(std::int64_t n) {
    EntryState state;
    state.identity = {2049, static_cast<std::uint64_t>(1000 + n), 1'700'000'000'123'456'789 + n};
    state.modifiedExact = {1'600'000'000 + n, 123'456'789};
    state.accessedExact = {1'650'000'000, 999'999'999};
    state.modified = 1'600'000'000'123 + n * 1000;
    state.accessed = 1'650'000'000'999;
    state.metadataChanged = {1'700'000'000, 5};
    state.mode = 0444;
    state.created = 981'173'106'789;
    state.attributes = attr::ReadOnly;
    state.keepsWhatItIsGiven = true;
    return state;
}

// The same made hidden: with a record.
EntryState HiddenFile(std::int64_t n) {
    EntryState state = ReadOnlyFile(n);
    state.mode = 0644;
    state.storedRecord = std::string("0x2\0\0\3\0\3\0\0\0\x11\0\0\0\2\0\0\0\0", 20);
    state.storedBits = attr::Hidden;
    state.attributes = attr::Hidden;
    return state;
}

// A table of entries that between them use every part, empty and not, and a path that shares
// nothing, part or all of the one before.
std::vector<JournalEntry> VariedEntries() {
    std::vector<JournalEntry> entries;
    const auto add = [&](const NativePath& path, const NativePath& renamedTo, EntryState before,
                         EntryState after) {
        entries.push_back({path, renamedTo, std::move(before), std::move(after)});
    };
    const EntryState plain = HiddenFile(0);
    EntryState readOnly = ReadOnlyFile(0);
    readOnly.metadataChanged = {};
    readOnly.modifiedExact = {1'700'000'001, 0};
    readOnly.modified = 1'700'000'001'000;
    add(ChildOf(ChildOf(NativePath(), NativePath(1, 'f')), NativePath(1, 'a')), {}, plain,
        readOnly);
    add(ChildOf(ChildOf(NativePath(), NativePath(1, 'f')), NativePath(2, 'b')),
        ChildOf(ChildOf(NativePath(), NativePath(1, 'f')), NativePath(3, 'c')), readOnly, plain);

    // Before 1970, with nothing optional, as a link on NTFS.
    EntryState old;
    old.kind = EntryKind::Link;
    old.keptIn = KeptIn::Ntfs;
    old.modifiedExact = {-1, 999'999'999};
    old.accessedExact = {-11'644'473'600, 0};
    old.modified = -1;
    old.accessed = -11'644'473'600'000;
    old.identity = {0, 0, -5};
    EntryState oldAfter = old;
    oldAfter.storedBits = attr::Archive;
    oldAfter.created = -11'644'473'600'000;
    // Windows: the creation time to its 100 nanoseconds.
    oldAfter.createdExact = {-11'644'473'600, 100};
    add(ChildOf(ChildOf(NativePath(), NativePath(1, 'f')), NativePath(2, 'b')), {}, old, oldAfter);
    add(NativePath(1, 'z'), {}, oldAfter, oldAfter);
    // The same record after as the entry before had after.
    add(NativePath(2, 'z'), {}, readOnly, plain);

    // A name of every byte a Linux name may hold, or of code units beyond one byte.
    NativePath odd;
    for (int unit = 1; unit < 0x300; ++unit)
        if (unit != '/')
            odd.push_back(static_cast<NativePath::value_type>(unit));
    add(odd, odd + odd, plain, plain);
    return entries;
}

// The ASSERT leaves this function when the sizes differ, so the loop does not index past the
// shorter table; the calling test goes on.
void ExpectSame(const std::vector<JournalEntry>& read, const std::vector<JournalEntry>& written) {
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].path, written[i].path);
        EXPECT_EQ(read[i].renamedTo, written[i].renamedTo);
        EXPECT_TRUE(KeptParts(read[i].before) == KeptParts(written[i].before));
        EXPECT_TRUE(KeptParts(read[i].after) == KeptParts(written[i].after));
    }
}

TEST(ChangeJournal, KeepsEveryPartOfEveryEntry) {
    const std::vector<JournalEntry> entries = VariedEntries();
    std::vector<JournalEntry> read;
    ASSERT_FALSE(DecodeJournal(EncodeJournal(entries), read));
    ExpectSame(read, entries);

    // read still holds the entries decoded above, so finding it empty shows that decoding replaces
    // the old content and does not add to it.
    ASSERT_FALSE(DecodeJournal(EncodeJournal({}), read));
    EXPECT_TRUE(read.empty());
}

TEST(ChangeJournal, CompactEntriesGiveBackEachBlockAsAppended) {
    const std::vector<JournalEntry> varied = VariedEntries();
    std::vector<JournalEntry> many;
    for (int n = 0; n < 5000; ++n)
        many.push_back(varied[static_cast<std::size_t>(n) % varied.size()]);
    many[4999].before.kind = many[4999].after.kind = EntryKind::Folder;
    // Made from many, in blocks of a few thousand; appended to, a block each time.
    CompactEntries compact(many);
    compact.Append(varied);
    ASSERT_EQ(compact.size(), many.size() + varied.size());
    EXPECT_EQ(compact.folders(), 1u);
    std::vector<JournalEntry> read;
    for (std::size_t block = 0; block < compact.blockCount(); ++block)
        for (JournalEntry& entry : compact.Block(block))
            read.push_back(std::move(entry));
    EXPECT_GT(compact.blockCount(), 2u);
    many.insert(many.end(), varied.begin(), varied.end());
    ExpectSame(read, many);
}

TEST(ChangeJournal, AnyDamageIsRecognised) {
    const std::string journal = EncodeJournal(VariedEntries());
    std::vector<JournalEntry> read;
    // Cut short anywhere.
    for (std::size_t size = 0; size < journal.size(); ++size) {
        // Starts with no bytes at all and ends one byte short of the whole. The output must be
        // empty after each failure, so that no caller acts on half a table.
        EXPECT_TRUE(DecodeJournal(journal.substr(0, size), read)) << size;
        EXPECT_TRUE(read.empty());
    }
    // Any byte changed, or one added at the end.
    for (std::size_t at = 0; at < journal.size(); ++at) {
        std::string damaged = journal;
        // Flipping one bit always gives a different byte. Which error comes back is left open, as
        // it can depend on the byte hit: a changed byte 8 may read as a newer version.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x40);
        EXPECT_TRUE(DecodeJournal(damaged, read)) << at;
    }
    EXPECT_EQ(DecodeJournal(journal + '\0', read), JournalError::Damaged);
}

TEST(ChangeJournal, BlocksAreReadInTurnAndADamagedLastOneIsLeftOut) {
    const std::vector<JournalEntry> entries = VariedEntries();
    const std::vector<JournalEntry> firstPart(entries.begin(), entries.begin() + 3);
    const std::vector<JournalEntry> secondPart(entries.begin() + 3, entries.end());
    const std::string first = EncodeJournal(firstPart);
    const std::string second = EncodeJournal(secondPart);
    std::vector<JournalEntry> read;
    ASSERT_FALSE(DecodeJournal(first + second, read));
    ExpectSame(read, entries);

    // The second block cut short anywhere, or garbled: it was being written, and is left out.
    for (std::size_t size = 0; size < second.size(); ++size) {
        ASSERT_FALSE(DecodeJournal(first + second.substr(0, size), read)) << size;
        ExpectSame(read, firstPart);
    }
    for (std::size_t at = 0; at < second.size(); ++at) {
        std::string garbled = second;
        garbled[at] = static_cast<char>(garbled[at] ^ 0x40);
        const std::error_code error = DecodeJournal(first + garbled, read);
        // A changed version, or a size that now ends before the last byte, reads as more than a
        // block being written.
        if (!error)
            ExpectSame(read, firstPart);
    }
    // Damage before the last block is damage: nothing is read.
    for (std::size_t at = 0; at < first.size(); ++at) {
        std::string damaged = first;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x40);
        EXPECT_TRUE(DecodeJournal(damaged + second, read)) << at;
        EXPECT_TRUE(read.empty());
    }
}

// A change journaled in blocks says in each how many entries the whole change has, those never
// journaled too; a journal of the first version, which did not say, counts what it holds.
TEST(ChangeJournal, TellsHowManyEntriesTheWholeChangeHas) {
    const std::vector<JournalEntry> entries = VariedEntries();
    const std::string blocks = EncodeJournal(entries, 20'000) + EncodeJournal(entries, 20'000);
    std::vector<JournalEntry> read;
    std::uint64_t whole = 0;
    ASSERT_FALSE(DecodeJournal(blocks, read, &whole));
    EXPECT_EQ(read.size(), 2 * entries.size());
    EXPECT_EQ(whole, 20'000u);

    // The first version: no count before the entries, and its own checksum.
    std::string first = EncodeJournal(entries);
    ASSERT_EQ(first[32], 0) << "the count of a block that names none is one byte";
    first.erase(32, 1);
    first[8] = 1;
    std::uint64_t body = 0;
    for (int i = 7; i >= 0; --i)
        body = body << 8 | static_cast<unsigned char>(first[24 + static_cast<std::size_t>(i)]);
    --body;
    for (int i = 0; i < 8; ++i)
        first[24 + static_cast<std::size_t>(i)] = static_cast<char>((body >> (8 * i)) & 0xFF);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : std::string_view(first).substr(16)) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i)
        first[12 + static_cast<std::size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    ASSERT_FALSE(DecodeJournal(first, read, &whole));
    ExpectSame(read, entries);
    EXPECT_EQ(whole, entries.size());
}

TEST(ChangeJournal, ALaterVersionIsNotRead) {
    std::string journal = EncodeJournal(VariedEntries());
    journal[8] = 4;
    std::vector<JournalEntry> read;
    EXPECT_EQ(DecodeJournal(journal, read), JournalError::NewerVersion);
    EXPECT_TRUE(read.empty());

    // One of the version before, which kept no exact creation time, is read as ever.
    std::vector<JournalEntry> older = VariedEntries();
    for (JournalEntry& entry : older)
        entry.before.createdExact = entry.after.createdExact = {};
    journal = EncodeJournal(older);
    journal[8] = 2;
    ASSERT_FALSE(DecodeJournal(journal, read));
    ExpectSame(read, older);
}

class JournalOnDisk : public testing::Test {
protected:
    // Runs before each test body, so the journals of these tests land under the temporary folder.
    void SetUp() override { PointJournalFolderAt(state.Path()); }

    std::vector<std::filesystem::path> FilesInFolder() const {
        std::vector<std::filesystem::path> names;
        std::error_code error;
        // With the error_code a folder that does not exist gives an empty list instead of an
        // exception.
        for (const auto& item : std::filesystem::directory_iterator(JournalFolder(), error))
            names.push_back(item.path().filename());
        return names;
    }

    TempFolder state;
};

TEST_F(JournalOnDisk, IsInTheProgramsOwnFolderWhileTheChangeRunsAndThenGone) {
    const std::vector<JournalEntry> entries = VariedEntries();
    {
        // The inner block ends the journal's life before the last check, which is how its
        // destructor is tested.
        ChangeJournal journal;
        ASSERT_FALSE(journal.Write(entries));
        EXPECT_EQ(FolderOf(JournalFolder()), state.Path());
        const auto names = FilesInFolder();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].extension(), ".journal");
        // Held by the change that runs: not one left behind.
        EXPECT_TRUE(FindLeftJournals().empty());
        journal.Remove();
        EXPECT_TRUE(FilesInFolder().empty());

        // Writes again after Remove: the same object can be used twice, and the destructor has a
        // file to take away.
        ASSERT_FALSE(journal.Write(entries));
    }
    // Gone with the object too.
    EXPECT_TRUE(FilesInFolder().empty());
}

TEST_F(JournalOnDisk, OneLeftBehindIsFoundAndReadAndOneHalfWrittenIsRemoved) {
    std::filesystem::create_directories(JournalFolder());
    const std::string bytes = EncodeJournal(VariedEntries());
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the search below. Binary mode keeps them unaltered.
    const auto place = [&](const std::filesystem::path& name, const std::string& content) {
        std::ofstream(std::filesystem::path(JournalFolder()) / name, std::ios::binary) << content;
    };
    place("change-1.journal", bytes);
    place("change-2.journal.new", bytes.substr(0, 10));
    place("change-3.journal", bytes.substr(0, bytes.size() - 1));

    std::vector<LeftJournal> found = FindLeftJournals();
    // The whole journal and the one cut by a byte are both found; the ".new" one is not handed
    // out.
    ASSERT_EQ(found.size(), 2u);
    for (LeftJournal& journal : found) {
        // Goes by name because the order in which journals are found is not relied upon.
        const bool whole = std::filesystem::path(journal.path()).filename() == "change-1.journal";
        std::vector<JournalEntry> read;
        if (whole) {
            EXPECT_FALSE(journal.Read(read));
            ExpectSame(read, VariedEntries());
        } else {
            EXPECT_EQ(journal.Read(read), JournalError::Damaged);
        }
    }
    // While they are dealt with, nobody else takes them.
    EXPECT_TRUE(FindLeftJournals().empty());
    for (LeftJournal& journal : found)
        EXPECT_FALSE(journal.Remove());
    // Lets go of the journals before the folder is counted. That it is empty shows that the ".new"
    // file went too, though nothing here removed it.
    found.clear();
    EXPECT_TRUE(FilesInFolder().empty());
}

// A journal that cannot be given its own name (a folder has it) is told, and nothing of it is
// left behind, under the temporary name either.
TEST_F(JournalOnDisk, OneThatCannotBeRenamedIntoPlaceLeavesNothing) {
    const std::filesystem::path folder(JournalFolder());
    const std::filesystem::path taken =
        folder / ("change-" + std::to_string(ProcessId()) + ".journal");
    std::filesystem::create_directories(taken / "inside");
    ChangeJournal journal;
    EXPECT_TRUE(journal.Write(VariedEntries()));
    std::filesystem::remove_all(taken);
    EXPECT_TRUE(FilesInFolder().empty());
}

TEST_F(JournalOnDisk, AFolderThatCannotBeMadeIsTold) {
    // A plain file stands where the parent folder should be, so no folder can be made below it and
    // Write has to return an error.
    const NativePath file = state.AddFile("not-a-folder");
    PointJournalFolderAt(file);
    ChangeJournal journal;
    EXPECT_TRUE(journal.Write(VariedEntries()));
}

} // namespace
