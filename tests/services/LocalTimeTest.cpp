#include "LocalTime.h"

#include <gtest/gtest.h>

namespace {

// Local times below are New York's, which CTest pins with TZ for these tests. The United States
// moved the change of clocks in 2007: 2006 changed on 2 April and 29 October, 2007 on 11 March
// and 4 November. A stamp is read by the rule of its own year, not by today's.
constexpr std::int64_t Hour = 3'600'000;
// 1970-01-01 as days since 1899-12-30.
constexpr std::int64_t UnixEpochDays = 25569;

UtcMilliseconds Utc(const DateTimeFields& fields) {
    return LocalMillisecondsOf(CombineDateTime(fields)) - UnixEpochDays * 24 * Hour;
}

bool InNewYork() {
    // 2020-01-15 and 2020-07-15, 12:00 UTC.
    return UtcOffsetMillisecondsAt(1'579'089'600'000) == -5 * Hour &&
           UtcOffsetMillisecondsAt(1'594'814'400'000) == -4 * Hour;
}

struct Reading {
    const char* what;
    DateTimeFields utc;
    DateTimeFields local;
};

TEST(LocalTimeInNewYork, EachStampIsReadByTheRuleOfItsYear) {
    if (!InNewYork())
        GTEST_SKIP() << "the local time zone is not America/New_York (CTest sets TZ)";
    const Reading readings[] = {
        {"March 2006, before the old rule's change", {2006, 3, 20, 12}, {2006, 3, 20, 7}},
        {"March 2007, after the new rule's change", {2007, 3, 20, 12}, {2007, 3, 20, 8}},
        {"October 2006, after the old rule's change", {2006, 10, 30, 12}, {2006, 10, 30, 7}},
        {"October 2007, before the new rule's change", {2007, 10, 30, 12}, {2007, 10, 30, 8}},
        {"2 April 2006, the last second of winter time",
         {2006, 4, 2, 6, 59, 59},
         {2006, 4, 2, 1, 59, 59}},
        {"2 April 2006, the first second of summer time", {2006, 4, 2, 7}, {2006, 4, 2, 3}},
        {"29 October 2006, the last second of summer time",
         {2006, 10, 29, 5, 59, 59},
         {2006, 10, 29, 1, 59, 59}},
        {"29 October 2006, the first second of winter time", {2006, 10, 29, 6}, {2006, 10, 29, 1}},
        {"11 March 2007, the last second of winter time",
         {2007, 3, 11, 6, 59, 59},
         {2007, 3, 11, 1, 59, 59}},
        {"11 March 2007, the first second of summer time", {2007, 3, 11, 7}, {2007, 3, 11, 3}},
        {"4 November 2007, the last second of summer time",
         {2007, 11, 4, 5, 59, 59},
         {2007, 11, 4, 1, 59, 59}},
        {"4 November 2007, the first second of winter time", {2007, 11, 4, 6}, {2007, 11, 4, 1}},
    };
    for (const auto& reading : readings)
        EXPECT_EQ(SplitDateTime(LocalDateTimeAt(Utc(reading.utc))), reading.local) << reading.what;
}

TEST(LocalTimeInNewYork, ATypedTimeNamesTheInstantByTheRuleOfItsYear) {
    if (!InNewYork())
        GTEST_SKIP() << "the local time zone is not America/New_York (CTest sets TZ)";
    const Reading typed[] = {
        {"March 2006, winter time", {2006, 3, 20, 12}, {2006, 3, 20, 7}},
        {"March 2007, summer time", {2007, 3, 20, 12}, {2007, 3, 20, 8}},
        {"October 2006, winter time", {2006, 10, 30, 12}, {2006, 10, 30, 7}},
        {"October 2007, summer time", {2007, 10, 30, 12}, {2007, 10, 30, 8}},
        {"2 April 2006, skipped: read in winter time", {2006, 4, 2, 7, 30}, {2006, 4, 2, 2, 30}},
        {"11 March 2007, skipped: read in winter time", {2007, 3, 11, 7, 30}, {2007, 3, 11, 2, 30}},
        {"29 October 2006, twice: the first", {2006, 10, 29, 5, 30}, {2006, 10, 29, 1, 30}},
        {"4 November 2007, twice: the first", {2007, 11, 4, 5, 30}, {2007, 11, 4, 1, 30}},
        {"29 October 2006, once more in winter time", {2006, 10, 29, 7}, {2006, 10, 29, 2}},
    };
    for (const auto& reading : typed)
        EXPECT_EQ(InstantOfLocal(CombineDateTime(reading.local)), Utc(reading.utc)) << reading.what;
}

} // namespace
