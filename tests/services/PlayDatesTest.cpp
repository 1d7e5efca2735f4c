#include "PlayDates.h"
#include "FileAttributes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TDateTime At(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    return CombineDateTime({year, month, day, hour, minute, second, millisecond});
}

// Local times below are those of Europe/Berlin, which CTest pins with TZ.
bool LocalTimeIsBerlin() {
    return UtcOffsetMillisecondsAt(1'705'320'000'000) == 3'600'000 && // 2024-01-15
           UtcOffsetMillisecondsAt(1'721'044'800'000) == 7'200'000;   // 2024-07-15
}

// Gives the stamp in UTC milliseconds without the conversion to local time, which is the thing
// under test.
UtcMilliseconds ModifiedStampOf(const NativePath& path) {
    EntryState state;
    std::error_code error;
    EXPECT_TRUE(ReadEntryState(path, state, error)) << error.message();
    return state.modified;
}

// The created value the file shows, to write back unchanged where a test is about the others.
TDateTime CreatedOf(const NativePath& path) {
    TDateTime created, modified, accessed;
    EXPECT_TRUE(ReadFileDates(path, created, modified, accessed));
    return created;
}

class PlayDates : public testing::Test {
protected:
    void RequireCreationTimes() {
        if (RunningUnderWine())
            GTEST_SKIP() << "Wine drops the creation time that SetFileTime sets";
        if (!HasUserExtendedAttributes(folder.Path()))
            GTEST_SKIP() << "this file system keeps no user extended attributes, so no creation "
                            "time can be stored";
    }

    TempFolder folder;
};

struct Times {
    TDateTime created, modified, accessed;
};

// The second row lies around and before 1970, where Unix times are negative. 1969-12-31
// 23:59:59.999 in Berlin is -3,600,001 ms, and rounding toward zero when splitting off the seconds
// would change it. The 999 and 1 in the first row catch a millisecond lost or gained at the edge
// of a second.
const Times RoundTripCases[] = {
    {At(2001, 2, 3, 4, 5, 6, 7), At(2019, 8, 9, 10, 11, 12, 999), At(2024, 12, 31, 23, 59, 59, 1)},
    {At(1975, 6, 1, 12, 0, 0, 500), At(1969, 12, 31, 23, 59, 59, 999), At(1950, 3, 3, 3, 3, 3, 3)},
};

TEST_F(PlayDates, RoundTripsModifiedAndAccessedToTheMillisecond) {
    const NativePath file = folder.AddFile("a.txt", "data");
    for (const Times& c : RoundTripCases) {
        std::error_code error;
        ASSERT_TRUE(WriteFileDates(file, CreatedOf(file), c.modified, c.accessed, error))
            << error.message();
        TDateTime created, modified, accessed;
        ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
        EXPECT_EQ(SplitDateTime(modified), SplitDateTime(c.modified));
        EXPECT_EQ(SplitDateTime(accessed), SplitDateTime(c.accessed));
    }
}

TEST_F(PlayDates, RoundTripsAllThreeTimesToTheMillisecond) {
    RequireCreationTimes();
    // GTEST_SKIP inside a helper returns from the helper alone, so the test has to look for the
    // skip and leave by itself.
    if (IsSkipped())
        return;
    const NativePath file = folder.AddFile("a.txt", "data");
    for (const Times& c : RoundTripCases) {
        std::error_code error;
        ASSERT_TRUE(WriteFileDates(file, c.created, c.modified, c.accessed, error))
            << error.message();
        TDateTime created, modified, accessed;
        ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
        EXPECT_EQ(SplitDateTime(created), SplitDateTime(c.created));
        EXPECT_EQ(SplitDateTime(modified), SplitDateTime(c.modified));
        EXPECT_EQ(SplitDateTime(accessed), SplitDateTime(c.accessed));
    }
}

// The offset has to come from the date being converted and not from today, or half the cases would
// be an hour off depending on when the test runs.
TEST_F(PlayDates, ConvertsEachStampWithTheOffsetOfItsOwnDate) {
    if (!LocalTimeIsBerlin())
        GTEST_SKIP() << "the local time zone is not Europe/Berlin (CTest sets TZ)";
    const NativePath file = folder.AddFile("a.txt");
    struct Case {
        const char* name;
        TDateTime local;
        UtcMilliseconds utc;
    };
    // In summer 16:03:27.418 is 14:03:27.418 UTC. The missing 02:30 in March is taken with the
    // winter offset, giving 01:30 UTC, which the clock shows as 03:30. The doubled 02:30 in
    // October is taken with the summer offset, giving 00:30 UTC.
    const Case cases[] = {
        {"summer, +02:00", At(2024, 7, 15, 16, 3, 27, 418), 1'721'052'207'418},
        {"winter, +01:00", At(2024, 1, 15, 14, 0, 0, 0), 1'705'323'600'000},
        {"clocks set forward: 02:30 does not exist and is 03:30 summer time",
         At(2024, 3, 31, 2, 30, 0, 0), 1'711'848'600'000},
        {"clocks set back: 02:30 occurs twice and is the first, in summer time",
         At(2024, 10, 27, 2, 30, 0, 0), 1'729'989'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileDates(file, CreatedOf(file), c.local, c.local));
        EXPECT_EQ(ModifiedStampOf(file), c.utc);
    }
    // Read back: the offset at the stamp's date, whatever it is today.
    SetStampsForTest(file, 1'721'052'207'418, 1'705'323'600'000);
    TDateTime created, modified, accessed;
    ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
    EXPECT_EQ(SplitDateTime(modified), SplitDateTime(At(2024, 7, 15, 16, 3, 27, 418)));
    EXPECT_EQ(SplitDateTime(accessed), SplitDateTime(At(2024, 1, 15, 14, 0, 0, 0)));
}

TEST_F(PlayDates, WritingBackUnchangedValuesKeepsEveryStamp) {
    if (!LocalTimeIsBerlin())
        GTEST_SKIP() << "the local time zone is not Europe/Berlin (CTest sets TZ)";
    const NativePath file = folder.AddFile("a.txt");
    // The second 02:30 of the night the clocks go back, in winter time.
    const UtcMilliseconds secondOccurrence = 1'729'992'600'000;
    SetStampsForTest(file, secondOccurrence, secondOccurrence);
    TDateTime created, modified, accessed;
    ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
    ASSERT_TRUE(WriteFileDates(file, created, modified, accessed));
    EXPECT_EQ(ModifiedStampOf(file), secondOccurrence);
    TDateTime again[3];
    ASSERT_TRUE(ReadFileDates(file, again[0], again[1], again[2]));
    // Exact equality is fine here: the same stamp is converted twice in the same way.
    EXPECT_EQ(again[1], modified);
    EXPECT_EQ(again[2], accessed);
}

TEST_F(PlayDates, WantedTimesLeaveAloneOnlyTheStampsThatShowThem) {
    if (!LocalTimeIsBerlin())
        GTEST_SKIP() << "the local time zone is not Europe/Berlin (CTest sets TZ)";
    // 02:30 on the night the clocks go back occurs twice: first in summer time, then in winter.
    const TDateTime wanted = At(2024, 10, 27, 2, 30, 0, 0);
    // The first 02:30 is 00:30 UTC and the second is one hour, 3,600,000 ms, later.
    const UtcMilliseconds first = 1'729'989'000'000, second = first + 3'600'000;
    // Both occurrences show 02:30 and count as matching. An hour after the second shows 03:30, and
    // a day before the first shows 02:30 on the wrong date. Matching and other stamps alternate,
    // so an answer remembered from one file would be wrong for the next.
    const struct {
        UtcMilliseconds stamp;
        bool shows;
    } stamps[] = {
        {second, true}, {second + 3'600'000, false}, {second, true}, {first - 86'400'000, false},
        {first, true},
    };
    const NativePath file = folder.AddFile("a.txt");
    // One set of wanted times for one file after another, as an apply to many files uses it.
    const WantedTimes times(CreatedOf(file), wanted, wanted);
    for (const auto& entry : stamps) {
        SetStampsForTest(file, entry.stamp, entry.stamp);
        EntryState state;
        std::error_code error;
        ASSERT_TRUE(ReadEntryState(file, state, error)) << error.message();
        EntryChange change;
        ASSERT_FALSE(times.ChangeFor(state, change));
        // No value means that the stamp is left alone. A stamp that does not match gets the first
        // occurrence, the meaning 02:30 has when it is converted.
        const std::optional<UtcMilliseconds> expected =
            entry.shows ? std::nullopt : std::optional(first);
        EXPECT_EQ(change.modified, expected) << entry.stamp;
        EXPECT_EQ(change.accessed, expected) << entry.stamp;
    }
}

TEST_F(PlayDates, WantedTimesNameOnlyTheTimesTheClocksSkip) {
    if (!LocalTimeIsBerlin())
        GTEST_SKIP() << "the local time zone is not Europe/Berlin (CTest sets TZ)";
    // On 2026-03-29 the clocks go from 02:00 to 03:00; on 2026-10-25 from 03:00 back to 02:00.
    struct Case {
        const char* name;
        TDateTime wanted;
        std::optional<TDateTime> storedAs;
    };
    const Case cases[] = {
        {"the first moment skipped", At(2026, 3, 29, 2, 0, 0, 0), At(2026, 3, 29, 3, 0, 0, 0)},
        {"the middle of the skipped hour", At(2026, 3, 29, 2, 30, 0, 0),
         At(2026, 3, 29, 3, 30, 0, 0)},
        {"the last moment skipped", At(2026, 3, 29, 2, 59, 59, 999),
         At(2026, 3, 29, 3, 59, 59, 999)},
        {"just before the change", At(2026, 3, 29, 1, 59, 59, 999), std::nullopt},
        {"just after it", At(2026, 3, 29, 3, 0, 0, 0), std::nullopt},
        {"the hour that occurs twice is no gap", At(2026, 10, 25, 2, 30, 0, 0), std::nullopt},
        {"summer", At(2026, 7, 1, 12, 0, 0, 0), std::nullopt},
        {"winter", At(2026, 1, 15, 2, 30, 0, 0), std::nullopt},
    };
    const NativePath file = folder.AddFile("a.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WantedTimes times(CreatedOf(file), c.wanted, c.wanted);
        const std::vector<SkippedLocalTime> skipped = times.SkippedTimes();
        if (!c.storedAs) {
            EXPECT_TRUE(skipped.empty());
        } else {
            ASSERT_EQ(skipped.size(), 2u);
            for (const auto& [index, kind] :
                 {std::pair{0, StampKind::Modified}, std::pair{1, StampKind::Accessed}}) {
                EXPECT_EQ(skipped[index].stamp, kind);
                EXPECT_EQ(SplitDateTime(skipped[index].asked), SplitDateTime(c.wanted));
                EXPECT_EQ(SplitDateTime(skipped[index].storedAs), SplitDateTime(*c.storedAs));
            }
        }
        // What the file reads back is what the wanted times said it would be.
        ASSERT_TRUE(WriteFileDates(file, CreatedOf(file), c.wanted, c.wanted));
        TDateTime created, modified, accessed;
        ASSERT_TRUE(ReadFileDates(file, created, modified, accessed));
        EXPECT_EQ(SplitDateTime(modified), SplitDateTime(c.storedAs.value_or(c.wanted)));
        EXPECT_EQ(SplitDateTime(accessed), SplitDateTime(c.storedAs.value_or(c.wanted)));
    }
}

TEST_F(PlayDates, ReadOnlyFileTakesNewTimes) {
    const NativePath file = folder.AddFile("locked.txt", "x");
    std::error_code error;
    ASSERT_TRUE(ReplaceAttributes(file, attr::ReadOnly, error)) << error.message();
    const TDateTime modified = At(2010, 10, 10, 10, 10, 10, 100);
    // The file is still read-only here, and that must not stop its times from being set.
    EXPECT_TRUE(WriteFileDates(file, CreatedOf(file), modified, modified, error))
        << error.message();

    // As the apply step does: reset to normal first, then write.
    ASSERT_TRUE(ReplaceAttributes(file, attr::Normal, error)) << error.message();
    const TDateTime later = At(2011, 11, 11, 11, 11, 11, 111);
    EXPECT_TRUE(WriteFileDates(file, CreatedOf(file), later, later, error)) << error.message();
    TDateTime readCreated, readModified, readAccessed;
    ASSERT_TRUE(ReadFileDates(file, readCreated, readModified, readAccessed));
    EXPECT_EQ(SplitDateTime(readModified), SplitDateTime(later));
    EXPECT_EQ(SplitDateTime(readAccessed), SplitDateTime(later));
}

// ReadFileDates serves files, so an existing folder fails like a missing file or an empty path.
// The FolderCreatedTime family below covers folders.
TEST_F(PlayDates, FailsWithZerosForAFolderOrAMissingFile) {
    const NativePath paths[] = {folder.AddFolder("sub"), folder.Path("missing.txt"), NativePath()};
    for (const NativePath& path : paths) {
        // They start at 1 so that the zeros afterwards can only come from the failed call.
        TDateTime created = 1, modified = 1, accessed = 1;
        EXPECT_FALSE(ReadFileDates(path, created, modified, accessed));
        EXPECT_EQ(created, 0);
        EXPECT_EQ(modified, 0);
        EXPECT_EQ(accessed, 0);
    }
    std::error_code error;
    // A TDateTime of 1 is a valid date, so the refusal is due to the path and not to the values.
    EXPECT_FALSE(WriteFileDates(folder.Path("missing.txt"), 1, 1, 1, error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(WriteFileDates(folder.Path("sub"), 1, 1, 1, error));
    EXPECT_TRUE(error);
}

TEST_F(PlayDates, RefusesValuesOutsideTheCalendar) {
    const NativePath file = folder.AddFile("a.txt");
    const UtcMilliseconds before = ModifiedStampOf(file);
    // 2958466 is the day after 9999-12-31 and -693594 the day before 0001-01-01, each one step
    // outside the calendar. Infinity is no date at all.
    for (const TDateTime bad : {2958466.0, -693594.0, std::numeric_limits<double>::infinity()}) {
        std::error_code error;
        EXPECT_FALSE(WriteFileDates(file, CreatedOf(file), bad, bad, error));
        EXPECT_EQ(error, std::errc::invalid_argument);
    }
    // A refused value must leave the old stamp in place.
    EXPECT_EQ(ModifiedStampOf(file), before);
}

TEST_F(PlayDates, FolderTimesAreLocalToTheMillisecond) {
    if (!LocalTimeIsBerlin())
        GTEST_SKIP() << "the local time zone is not Europe/Berlin (CTest sets TZ)";
    const NativePath sub = folder.AddFolder("sub");
    // 2024-07-15 10:15:31.700 and 12:00:00.250 in summer time.
    SetStampsForTest(sub, 1'721'031'331'700, 1'721'037'600'250);
    EXPECT_EQ(SplitDateTime(FolderModifiedTime(sub)),
              SplitDateTime(At(2024, 7, 15, 10, 15, 31, 700)));
    EXPECT_EQ(SplitDateTime(FolderAccessedTime(sub)),
              SplitDateTime(At(2024, 7, 15, 12, 0, 0, 250)));
    // The test does not set a creation time, so it can expect no more than that there is one.
    EXPECT_NE(FolderCreatedTime(sub), 0);
}

TEST_F(PlayDates, FolderQueriesFindHiddenSystemAndRootFolders) {
    const NativePath hidden = folder.AddFolder("hidden");
    std::error_code error;
    ASSERT_TRUE(ReplaceAttributes(hidden, attr::Hidden, error)) << error.message();
    const NativePath system = folder.AddFolder("system");
    ASSERT_TRUE(ReplaceAttributes(system, attr::System, error)) << error.message();
    // A root folder has no entry in a parent, so a lookup that searches the parent's listing for a
    // name would miss it.
    const NativePath root = std::filesystem::path(folder.Path()).root_path().native();
    for (const NativePath& path : {hidden, system, root}) {
        EXPECT_NE(FolderCreatedTime(path), 0);
        EXPECT_NE(FolderModifiedTime(path), 0);
        EXPECT_NE(FolderAccessedTime(path), 0);
    }
    const NativePath missing = folder.Path("missing");
    // Zero is how these queries report failure, which is what gives the checks against 0 above
    // their meaning.
    EXPECT_EQ(FolderCreatedTime(missing), 0);
    EXPECT_EQ(FolderModifiedTime(missing), 0);
    EXPECT_EQ(FolderAccessedTime(missing), 0);
}

} // namespace
