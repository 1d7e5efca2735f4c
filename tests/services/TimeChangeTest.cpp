/*
 * Checks how NewTimes turns a TimeRule and an entry's present stamps into the changes to make, or
 * into a reason to skip the entry. Other tests turn EXIF dates, ISO dates and the parts of an
 * offset into milliseconds. A TimesAfter tells a refusal in skipped and new stamps in change, and
 * the tests check that a skipped file gets no change. Stamps are UTC milliseconds since 1970, and
 * Local and LocalFields convert from and to the local zone. The tests of clock changes and of
 * dates without an offset skip themselves where a sample UTC offset is not Berlin's.
 */
#include "TimeChange.h"
#include "EntryError.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Local times below are those of Europe/Berlin, which CTest pins with TZ.
UtcMilliseconds Local(int year, int month, int day, int hour, int minute, int second = 0,
                      int millisecond = 0) {
    const auto instant =
        InstantOfLocal(CombineDateTime({year, month, day, hour, minute, second, millisecond}));
    // A failed conversion is reported but the test goes on with 0, since gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    EXPECT_TRUE(instant.has_value());
    return instant.value_or(0);
}

// The way back from Local, so that a result can be compared field by field with what a local clock
// shows.
DateTimeFields LocalFields(UtcMilliseconds instant) {
    return SplitDateTime(LocalDateTimeAt(instant));
}

constexpr std::int64_t Hour = 3'600'000;
constexpr std::int64_t Day = 24 * Hour;
// 1601-01-01 00:00 UTC.
constexpr UtcMilliseconds First = -11'644'473'600'000;

// Sets the offset alone: the tests rely on a new TimeRule being a shift of the modified stamp and
// of no other.
TimeRule ShiftOfModified(std::int64_t offset) {
    TimeRule rule;
    rule.offsetMilliseconds = offset;
    return rule;
}

// The start and the offset are on the UTC scale, while the expected fields are a clock reading, so
// the two may seem an hour apart over a clock change.
struct ShiftCase {
    const char* what;
    UtcMilliseconds from;
    std::int64_t offset;
    DateTimeFields expected; // local
};

TEST(TimeChange, ShiftIsElapsedTimeAcrossTheNightsTheClocksChange) {
    // An instant in January, when Berlin is one hour ahead of UTC.
    if (UtcOffsetMillisecondsAt(1'705'320'000'000) != Hour)
        GTEST_SKIP() << "the local time zone is not Europe/Berlin";
    // Local(2024, 10, 27, 2, 30) names a time that comes twice, and the case needs the earlier
    // one: 02:30 CEST is 00:30 UTC, an hour more is 01:30 UTC, and that reads 02:30 again in CET.
    // From the later one the result would be 03:30. The day over the spring night runs from 11:00
    // UTC to 11:00 UTC, which the clock shows as 12:00 and then 13:00.
    const ShiftCase cases[] = {
        {"plain hour", Local(2024, 1, 15, 10, 0), Hour, {2024, 1, 15, 11, 0, 0, 0}},
        {"back an hour and a half",
         Local(2024, 1, 15, 11, 30),
         -Hour * 3 / 2,
         {2024, 1, 15, 10, 0, 0, 0}},
        // 2024-03-31 02:00 CET became 03:00 CEST: an hour later than 01:30 is 03:30.
        {"over the spring night", Local(2024, 3, 31, 1, 30), Hour, {2024, 3, 31, 3, 30, 0, 0}},
        {"a day over the spring night", Local(2024, 3, 30, 12, 0), Day, {2024, 3, 31, 13, 0, 0, 0}},
        {"back over the spring night",
         Local(2024, 3, 31, 3, 15),
         -Hour,
         {2024, 3, 31, 1, 15, 0, 0}},
        // 2024-10-27 03:00 CEST became 02:00 CET: an hour later than 02:30 CEST is 02:30 CET.
        {"over the autumn night", Local(2024, 10, 27, 2, 30), Hour, {2024, 10, 27, 2, 30, 0, 0}},
        {"a day over the autumn night",
         Local(2024, 10, 26, 12, 0),
         Day,
         {2024, 10, 27, 11, 0, 0, 0}},
        {"back a day over the autumn night",
         Local(2024, 10, 27, 11, 0),
         -Day,
         {2024, 10, 26, 12, 0, 0, 0}},
        {"milliseconds", Local(2024, 1, 15, 10, 0, 0, 999), 2, {2024, 1, 15, 10, 0, 1, 1}},
        // In winter: Windows applies today's clock changes to years before it knew them.
        {"back over a year, before 1970",
         Local(1971, 1, 1, 0, 0),
         -400 * Day,
         {1969, 11, 27, 0, 0, 0, 0}},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.what);
        // StampTimes goes created, modified, accessed, then the reason a creation time is missing,
        // then the parts past the millisecond.
        const TimesAfter after = NewTimes(ShiftOfModified(c.offset), {0, c.from, 0, {}, {}});
        ASSERT_TRUE(after.skipped.empty()) << after.skipped;
        ASSERT_TRUE(after.change.modified);
        // The first check is on elapsed time, the second on the clock. A shift done on local
        // fields would pass for the plain hour and fail over the spring and autumn nights.
        EXPECT_EQ(*after.change.modified, c.from + c.offset);
        EXPECT_EQ(LocalFields(*after.change.modified), c.expected);
        EXPECT_FALSE(after.change.created || after.change.accessed);
    }
}

TEST(TimeChange, ResultsOutsideTheRangeAreToldNeverWrapped) {
    // 9999-12-31 23:59:59.999 in Berlin (CET).
    const UtcMilliseconds last = Local(9999, 12, 31, 23, 59, 59, 999);
    // Each limit is tried at its last good value and one millisecond past it: First + 1000 - 1000
    // is First itself and is kept, while -1001 falls one short. The two extreme offsets try the
    // sum itself: 0 plus the largest value fits in 64 bits but lies far out of range, and -1 plus
    // the smallest does not fit at all, so a plain addition cannot come before the range check.
    const struct {
        UtcMilliseconds from;
        std::int64_t offset;
        bool kept;
    } cases[] = {
        {First + 1000, -1000, true},
        {First + 1000, -1001, false},
        {last - 1000, 1000, true},
        {last - 1000, 1001, false},
        {0, std::numeric_limits<std::int64_t>::max(), false},
        {-1, std::numeric_limits<std::int64_t>::min(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.offset);
        const TimesAfter after = NewTimes(ShiftOfModified(c.offset), {0, c.from, 0, {}, {}});
        if (c.kept) {
            ASSERT_TRUE(after.skipped.empty()) << after.skipped;
            // Worked out for the kept cases only, as the last case's sum would overflow here too.
            EXPECT_EQ(after.change.modified, c.from + c.offset);
        } else {
            EXPECT_EQ(after.skipped, "its new modified time would lie outside the years 1601 to "
                                     "9999");
            EXPECT_FALSE(after.change.modified);
        }
    }
}

TEST(TimeChange, OneStampOutOfRangeSkipsTheWholeFile) {
    TimeRule rule = ShiftOfModified(-Day);
    rule.stamps = {true, true, true};
    // Created and modified could both go back a day, but accessed, at First + Hour, would land 23
    // hours before First. The file gets no change at all rather than two stamps out of three.
    const TimesAfter after = NewTimes(rule, {Local(2020, 1, 1, 0, 0), Day, First + Hour, {}, {}});
    EXPECT_NE(after.skipped.find("accessed"), std::string::npos) << after.skipped;
    EXPECT_FALSE(after.change.created || after.change.modified || after.change.accessed);
}

TEST(TimeChange, ShiftOfAnUnreadableCreationTimeSkipsTheFile) {
    TimeRule rule = ShiftOfModified(Hour);
    // Asks for created and modified. These flags go created, accessed, modified, unlike
    // StampTimes, where modified comes second.
    rule.stamps = {true, false, true};
    // The EntryError tells why the creation time is missing and supplies the words in brackets;
    // without one the reason ends at "could not be read".
    const TimesAfter after =
        NewTimes(rule, {std::nullopt, 1000, 2000, EntryError::StoredFormUnknown, {}});
    EXPECT_EQ(after.skipped, "its creation time could not be read (its stored attributes are in "
                             "a form this program does not read)");
    EXPECT_FALSE(after.change.modified);
    // Not asked for, it is no reason to skip.
    rule.stamps = {false, false, true};
    EXPECT_EQ(NewTimes(rule, {std::nullopt, 1000, 2000, {}, {}}).change.modified, 1000 + Hour);
}

TEST(TimeChange, CopyBetweenEachPairOfStamps) {
    const StampTimes now{111'000, 222'000, 333'000, {}, {}};
    const StampKind kinds[] = {StampKind::Created, StampKind::Modified, StampKind::Accessed};
    for (const StampKind from : kinds)
        for (const StampKind to : kinds) {
            SCOPED_TRACE(testing::Message() << int(from) << " to " << int(to));
            TimeRule rule;
            rule.source = TimeSource::Copy;
            rule.copyFrom = from;
            rule.stamps = {to == StampKind::Created, to == StampKind::Accessed,
                           to == StampKind::Modified};
            const TimesAfter after = NewTimes(rule, now);
            ASSERT_TRUE(after.skipped.empty());
            // Listed so that int(kind) picks the right stamp, which needs StampKind to count
            // Created, Modified, Accessed from 0. For a copy from created to modified the list
            // must be nothing, 111'000, nothing.
            const std::optional<UtcMilliseconds> changed[] = {
                after.change.created, after.change.modified, after.change.accessed};
            for (const StampKind kind : kinds) {
                // A stamp given its own value is left out of the change.
                const bool moves = kind == to && from != to;
                EXPECT_EQ(changed[int(kind)],
                          moves ? StampOf(now, from) : std::optional<UtcMilliseconds>());
            }
        }
}

TEST(TimeChange, CopyFromAnUnreadableCreationTimeSkipsTheFile) {
    TimeRule rule;
    rule.source = TimeSource::Copy;
    rule.copyFrom = StampKind::Created;
    // The creation time is the source here, not a stamp to be changed; without it there is nothing
    // to copy, so the file is skipped all the same.
    const TimesAfter after = NewTimes(rule, {std::nullopt, 1000, 2000, {}, {}});
    EXPECT_EQ(after.skipped, "its creation time could not be read");
}

TEST(TimeChange, DateTakenPlusTheExtraOffsetOrSkippedWithTheReason) {
    TimeRule rule;
    rule.source = TimeSource::DateTaken;
    rule.stamps = {true, false, true};
    rule.offsetMilliseconds = -Hour;
    const StampTimes now{5, 6, 7, {}, {}};
    // The third argument is the date read from the file, or the reason there is none. Ten hours
    // less the offset of one gives nine for both stamps asked for, whatever their present values.
    const TimesAfter after = NewTimes(rule, now, {10 * Hour, {}});
    EXPECT_EQ(after.change.created, 9 * Hour);
    EXPECT_EQ(after.change.modified, 9 * Hour);
    EXPECT_FALSE(after.change.accessed);
    // With no date, the reason is handed on word for word.
    EXPECT_EQ(NewTimes(rule, now, {std::nullopt, "it holds no EXIF data"}).skipped,
              "it holds no EXIF data");
}

TEST(TimeChange, ReferenceStampsEachToTheSameOrAllToOne) {
    TimeRule rule;
    rule.source = TimeSource::Reference;
    rule.stamps = {true, true, true};
    rule.reference = {100'000, 200'000, 300'000, {}, {}};
    const StampTimes now{1, 2, 3, {}, {}};
    TimesAfter after = NewTimes(rule, now);
    EXPECT_EQ(after.change.created, 100'000);
    EXPECT_EQ(after.change.modified, 200'000);
    EXPECT_EQ(after.change.accessed, 300'000);
    // While this is empty each stamp takes its namesake from the reference; once set, the stamp it
    // names goes to all three.
    rule.referenceAllFrom = StampKind::Accessed;
    after = NewTimes(rule, now);
    EXPECT_EQ(after.change.created, 300'000);
    EXPECT_EQ(after.change.modified, 300'000);
    EXPECT_EQ(after.change.accessed, 300'000);

    rule.reference.created.reset();
    rule.referenceAllFrom = StampKind::Created;
    EXPECT_EQ(NewTimes(rule, now).skipped, "the reference file's creation time could not be read");
}

// A shifted or copied stamp keeps the nanoseconds past the millisecond of the stamp it comes
// from; a date taken has none. A copy between stamps that differ only past the millisecond is a
// change.
TEST(TimeChange, ShiftsAndCopiesKeepWhatLiesPastTheMillisecond) {
    const StampTimes now{1'000, 2'000, 2'000, {}, {111'111, 222'222, 333'333}};
    // The offset is an hour for each source but Copy. The reference case still expects 6'000 and
    // not 6'000 + Hour, so a reference is taken without the offset.
    const auto rule = [](TimeSource source, StampKind from = StampKind::Modified) {
        TimeRule made;
        made.source = source;
        made.stamps = {false, true, true};
        made.offsetMilliseconds = source == TimeSource::Copy ? 0 : Hour;
        made.copyFrom = from;
        made.reference = {5'000, 6'000, 7'000, {}, {444'444, 555'555, 666'666}};
        made.referenceAllFrom = from;
        return made;
    };
    // The parts in finer go created, modified, accessed, with 0 for a stamp that is not changed.
    // In the copy from modified, modified is its own source and stays out, while accessed, also at
    // 2'000 ms, does change: its 333'333 ns become 222'222.
    const struct {
        const char* what;
        TimeRule rule;
        std::optional<UtcMilliseconds> modified, accessed;
        SubMilliseconds finer;
    } cases[] = {
        {"shift", rule(TimeSource::Shift), 2'000 + Hour, 2'000 + Hour, {0, 222'222, 333'333}},
        {"copy from modified", rule(TimeSource::Copy), std::nullopt, 2'000, {0, 0, 222'222}},
        {"copy from created",
         rule(TimeSource::Copy, StampKind::Created),
         1'000,
         1'000,
         {0, 111'111, 111'111}},
        {"date taken", rule(TimeSource::DateTaken), 9'000 + Hour, 9'000 + Hour, {}},
        {"reference", rule(TimeSource::Reference), 6'000, 6'000, {0, 555'555, 555'555}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is given the same date taken, 9'000, but only the rule with that source may
        // let it show in the result.
        const TimesAfter after = NewTimes(c.rule, now, {9'000, {}});
        ASSERT_TRUE(after.skipped.empty()) << after.skipped;
        EXPECT_EQ(after.change.modified, c.modified);
        EXPECT_EQ(after.change.accessed, c.accessed);
        EXPECT_EQ(after.change.finer, c.finer);
    }
}

TEST(TimeChange, OffsetFromItsParts) {
    // The parts are days, hours, minutes, seconds and milliseconds: 86'400'000 + 7'200'000 +
    // 180'000 + 4'005 is 93'784'005. The sign covers the whole sum, so 1 s and 500 ms back is
    // -1500, not -1000 + 500.
    EXPECT_EQ(OffsetMilliseconds(false, 1, 2, 3, 4, 5), Day + 2 * Hour + 3 * 60'000 + 4005);
    EXPECT_EQ(OffsetMilliseconds(true, 0, 0, 0, 1, 500), -1500);
}

TEST(TimeChange, ExifDates) {
    if (UtcOffsetMillisecondsAt(1'705'320'000'000) != Hour)
        GTEST_SKIP() << "the local time zone is not Europe/Berlin";
    // 2024-07-15 12:00:00 UTC.
    const UtcMilliseconds noonUtc = 1'721'044'800'000;
    // The offset is taken away to reach UTC: 17:30 less 05:30 and 08:00 plus 04:00 are both 12:00.
    // Sub-seconds are the digits after the point, not a count of milliseconds: "5" is 500 ms, and
    // "12345" is cut to 123. An offset of spaces counts as none, but a malformed one rejects the
    // date instead of falling back to local time.
    const struct {
        const char* date;
        const char* subSeconds;
        const char* offset;
        std::optional<UtcMilliseconds> instant;
        const char* whyNone;
    } cases[] = {
        {"2024:07:15 12:00:00", "", "+00:00", noonUtc, ""},
        {"2024:07:15 17:30:00", "", "+05:30", noonUtc, ""},
        {"2024:07:15 08:00:00", "", "-04:00", noonUtc, ""},
        // Without an offset: local time, here CEST.
        {"2024:07:15 14:00:00", "", "", noonUtc, ""},
        {"2024:07:15 14:00:00", "", "   ", noonUtc, ""},
        {"2024:07:15 14:00:00", "12345", "", noonUtc + 123, ""},
        {"2024:07:15 14:00:00", "5", "", noonUtc + 500, ""},
        {"    :  :     :  :  ", "", "", std::nullopt, "its date taken is blank"},
        {"0000:00:00 00:00:00", "", "", std::nullopt, "its date taken is blank"},
        {"2024-07-15 14:00:00", "", "", std::nullopt,
         "its date taken \"2024-07-15 14:00:00\" is not a date"},
        {"2024:02:30 14:00:00", "", "", std::nullopt,
         "its date taken \"2024:02:30 14:00:00\" is not a date"},
        {"2024:07:15 14:00", "", "", std::nullopt,
         "its date taken \"2024:07:15 14:00\" is not a date"},
        {"2024:07:15 14:00:00", "", "+2:00", std::nullopt,
         "its time zone \"+2:00\" is not an offset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const DateTaken taken = InstantOfExifDate(c.date, c.subSeconds, c.offset);
        // Both parts are compared in each case, so a date that was read must also come with an
        // empty reason.
        EXPECT_EQ(taken.instant, c.instant);
        EXPECT_EQ(taken.whyNone, c.whyNone);
    }
}

// The dates of a video's metadata: the movie header's, in UTC, and Apple's, with its offset.
TEST(TimeChange, IsoDates) {
    if (UtcOffsetMillisecondsAt(1'705'320'000'000) != Hour)
        GTEST_SKIP() << "the local time zone is not Europe/Berlin";
    const UtcMilliseconds noonUtc = 1'721'044'800'000;
    // The offset may be Z, +0530, -04:00 or hours alone: 05:00 at -07 is 12:00 UTC. The fraction
    // .25 is 250 ms. With no offset the time is local, so 14:00 in CEST is noon UTC. Colons
    // between the parts of the date, as EXIF writes them, are refused here, just as dashes are in
    // the EXIF test.
    const struct {
        const char* date;
        std::optional<UtcMilliseconds> instant;
        const char* whyNone;
    } cases[] = {
        {"2024-07-15T12:00:00.000000Z", noonUtc, ""},
        {"2024-07-15T12:00:00.25Z", noonUtc + 250, ""},
        {"2024-07-15T17:30:00+0530", noonUtc, ""},
        {"2024-07-15T08:00:00-04:00", noonUtc, ""},
        {"2024-07-15T05:00:00-07", noonUtc, ""},
        {"2024-07-15 14:00:00", noonUtc, ""},
        {"2024-07-15T14:00", std::nullopt, "its date taken \"2024-07-15T14:00\" is not a date"},
        {"2024:07:15T12:00:00Z", std::nullopt,
         "its date taken \"2024:07:15T12:00:00Z\" is not a date"},
        {"2024-02-30T12:00:00Z", std::nullopt,
         "its date taken \"2024-02-30T12:00:00Z\" is not a date"},
        {"2024-07-15T12:00:00+2", std::nullopt, "its time zone \"+2\" is not an offset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const DateTaken taken = InstantOfIsoDate(c.date);
        EXPECT_EQ(taken.instant, c.instant);
        EXPECT_EQ(taken.whyNone, c.whyNone);
    }
}

} // namespace
