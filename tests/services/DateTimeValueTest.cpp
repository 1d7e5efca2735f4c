/*
 * Checks the conversion between calendar fields and a TDateTime, a double that counts days from
 * 1899-12-30 with the time of day as its fraction. One table is run in both directions; the other
 * tests cover rounding to milliseconds, a steady millisecond count and the errors outside the
 * years 1 to 9999.
 */
#include "DateTimeValue.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct Case {
    DateTimeFields fields;
    TDateTime value;
};

// Before day zero the fraction still counts forward from midnight: 1899-12-29 06:00 is day -1 and
// a quarter, written -1.25 and not -0.75.
const Case Cases[] = {
    {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
    {{1899, 12, 29, 6, 0, 0, 0}, -1.25},
    {{1899, 12, 29, 0, 0, 0, 0}, -1.0},
    {{1899, 12, 31, 18, 0, 0, 0}, 1.75},
    {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
    {{1800, 1, 1, 18, 0, 0, 0}, -36522.75},
    {{2000, 1, 1, 12, 0, 0, 0}, 36526.5},
    {{2000, 2, 29, 0, 0, 0, 0}, 36585.0},
    {{2024, 7, 15, 14, 3, 27, 418}, 45488 + (14 * 3600000 + 3 * 60000 + 27418) / 86400000.0},
    {{1, 1, 1, 0, 0, 0, 0}, -693593.0},
    {{9999, 12, 31, 23, 59, 59, 999}, 2958465 + 86399999 / 86400000.0},
};

TEST(DateTimeValue, CombinesAndSplitsTheTable) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.fields.year << "-" << c.fields.month << "-"
                                        << c.fields.day << " " << c.fields.hour);
        // Combining may differ in the last bits of a double, but splitting must give exactly the
        // fields.
        EXPECT_DOUBLE_EQ(CombineDateTime(c.fields), c.value);
        EXPECT_EQ(SplitDateTime(c.value), c.fields);
    }
}

TEST(DateTimeValue, RoundsTheTimeOfDayToTheMillisecond) {
    const TDateTime noon = CombineDateTime({2020, 5, 17, 12, 0, 0, 0});
    const double millisecond = 1 / 86400000.0;
    EXPECT_EQ(SplitDateTime(noon + 0.4 * millisecond).millisecond, 0);
    EXPECT_EQ(SplitDateTime(noon + 0.6 * millisecond).millisecond, 1);
    // The last half millisecond of a day belongs to the next day, before 1899-12-30 too.
    const TDateTime almostMidnight = CombineDateTime({2020, 5, 17, 23, 59, 59, 999});
    EXPECT_EQ(SplitDateTime(almostMidnight + 0.6 * millisecond),
              (DateTimeFields{2020, 5, 18, 0, 0, 0, 0}));
    // Day -1 is 1899-12-29; its 86399999.6 ms round to a full day, which carries to day 0.
    EXPECT_EQ(SplitDateTime(-1 - (86399999.6 / 86400000.0)),
              (DateTimeFields{1899, 12, 30, 0, 0, 0, 0}));
}

TEST(DateTimeValue, LocalMillisecondsGrowSteadilyAcrossDayZero) {
    const std::int64_t day = 86400000;
    // Six hours into the day before day zero: -86400000 + 21600000 = -64800000, where multiplying
    // -1.25 by a day would give -108000000.
    EXPECT_EQ(LocalMillisecondsOf(-1.25), -day + day / 4);
    EXPECT_EQ(LocalMillisecondsOf(0.25), day / 4);
    EXPECT_DOUBLE_EQ(DateTimeFromLocalMilliseconds(-day + day / 4), -1.25);
    EXPECT_DOUBLE_EQ(DateTimeFromLocalMilliseconds(-1), -1 - (day - 1) / double(day));
}

TEST(DateTimeValue, YearAfter9999RaisesTheConversionError) {
    EXPECT_THROW(CombineDateTime({10000, 1, 1, 0, 0, 0, 0}), DateTimeConversionError);
    EXPECT_THROW(SplitDateTime(2958466.0), DateTimeConversionError);
    // Day 2958465 is 9999-12-31, and rounding its last half millisecond up would enter the year
    // 10000.
    EXPECT_THROW(SplitDateTime(2958465 + 86399999.6 / 86400000.0), DateTimeConversionError);
    try {
        CombineDateTime({10000, 1, 1, 0, 0, 0, 0});
    } catch (const std::runtime_error& error) {
        EXPECT_STRNE(error.what(), "");
    }
}

TEST(DateTimeValue, RejectsFieldsThatNameNoDate) {
    const DateTimeFields invalid[] = {
        {0, 1, 1, 0, 0, 0, 0},     {2023, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0},
        {2024, 13, 1, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0},
        {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000},
    };
    for (const DateTimeFields& fields : invalid)
        EXPECT_THROW(CombineDateTime(fields), DateTimeConversionError) << fields.year;
    // One day before 0001-01-01, which the table has as -693593.
    EXPECT_THROW(SplitDateTime(-693594.0), DateTimeConversionError);
    EXPECT_THROW(SplitDateTime(std::numeric_limits<double>::quiet_NaN()), DateTimeConversionError);
}

} // namespace
