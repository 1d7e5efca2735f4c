#include "NameDate.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

NativePath Native(const char* text) {
    return NativePath(text, text + std::strlen(text));
}

// Local times are those of Europe/Berlin, which CTest pins with TZ.
UtcMilliseconds Local(int year, int month, int day, int hour, int minute, int second,
                      int millisecond = 0) {
    return InstantOfLocal(CombineDateTime({year, month, day, hour, minute, second, millisecond}))
        .value_or(0);
}

struct NameCase {
    const char* name;
    const char* readPart;
    UtcMilliseconds instant;
};

TEST(NameDate, KnownPatternsWithAndWithoutSeparators) {
    const NameCase cases[] = {
        // Chat apps write the date alone: it takes the time of day asked for.
        {"IMG-20220121-WA0004.jpg", "20220121", Local(2022, 1, 21, 12, 0, 0)},
        {"VID-20220121-WA0001.mp4", "20220121", Local(2022, 1, 21, 12, 0, 0)},
        {"IMG_20210314_101112.jpg", "20210314_101112", Local(2021, 3, 14, 10, 11, 12)},
        {"PXL_20250711_154426209.mp4", "20250711_154426209", Local(2025, 7, 11, 15, 44, 26, 209)},
        {"Screenshot_2023-04-15-14-30-22.png", "2023-04-15-14-30-22",
         Local(2023, 4, 15, 14, 30, 22)},
        {"2023-04-15 14.30.22.jpg", "2023-04-15 14.30.22", Local(2023, 4, 15, 14, 30, 22)},
        {"20230415143022.jpg", "20230415143022", Local(2023, 4, 15, 14, 30, 22)},
        {"20230415T143022.heic", "20230415T143022", Local(2023, 4, 15, 14, 30, 22)},
        {"20230415143022123.jpg", "20230415143022123", Local(2023, 4, 15, 14, 30, 22, 123)},
        {"2023_04_15_14_30_22_456.jpg", "2023_04_15_14_30_22_456",
         Local(2023, 4, 15, 14, 30, 22, 456)},
        {"clip 2023.04.15 14:30:22.5.mov", "2023.04.15 14:30:22", Local(2023, 4, 15, 14, 30, 22)},
        {"2023-04-15.txt", "2023-04-15", Local(2023, 4, 15, 12, 0, 0)},
        // A burst counter after the time is no millisecond; the date alone, if nothing
        // time-like follows.
        {"IMG_20210314_101112_1.jpg", "20210314_101112", Local(2021, 3, 14, 10, 11, 12)},
        {"IMG_20210314_1.jpg", "20210314", Local(2021, 3, 14, 12, 0, 0)},
        // Leap days, the ends of the range, the last second of a day.
        {"2024-02-29.jpg", "2024-02-29", Local(2024, 2, 29, 12, 0, 0)},
        {"IMG_16010102_235959.jpg", "16010102_235959", Local(1601, 1, 2, 23, 59, 59)},
        {"99991231.jpg", "99991231", Local(9999, 12, 31, 12, 0, 0)},
        // A first near-miss is passed over for a real date later in the name.
        {"2023-13-01 copy of 2023-01-13.jpg", "2023-01-13", Local(2023, 1, 13, 12, 0, 0)},
    };
    for (const NameCase& c : cases) {
        const NameDate found = DateInName(Native(c.name));
        EXPECT_EQ(found.date.instant, c.instant) << c.name << ": " << found.date.whyNone;
        EXPECT_EQ(found.readPart, Native(c.readPart)) << c.name;
    }
}

TEST(NameDate, DateOnlyTakesTheTimeOfDayAsked) {
    const NameDate found = DateInName(Native("IMG-20220121-WA0004.jpg"), {7, 8, 9});
    EXPECT_EQ(found.date.instant, Local(2022, 1, 21, 7, 8, 9));
    // The night the clocks go forward in Berlin, 02:30 does not exist: read with the offset
    // before, it lands at 03:30.
    EXPECT_EQ(DateInName(Native("2024-03-31.jpg"), {2, 30, 0}).date.instant,
              Local(2024, 3, 31, 3, 30, 0));
}

struct MissCase {
    const char* name;
    const char* why;
};

TEST(NameDate, NearMissesAndImpossibleDatesAreNoDate) {
    const MissCase cases[] = {
        {"IMG-2022012-WA0004.jpg", "its name holds no date"},
        {"IMG-202201211-WA0004.jpg", "its name holds no date"},
        {"report-final.docx", "its name holds no date"},
        {"", "its name holds no date"},
        // Mixed separators, a time without seconds, digits right after the time.
        {"2023-04_15.jpg", "its name holds no date"},
        {"2023/04/15", "its name holds no date"},
        {"IMG_2021031410111.jpg", "its name holds no date"},
        {"IMG_202103141011121.jpg", "its name holds no date"},
        {"x2023-04-157.jpg", "its name holds no date"},
        {"IMG-20221301-WA0004.jpg", "its name holds 2022-13-01, which is not a real date"},
        {"IMG-20220001-WA0004.jpg", "its name holds 2022-00-01, which is not a real date"},
        {"2023-02-29.jpg", "its name holds 2023-02-29, which is not a real date"},
        {"1900-02-29.jpg", "its name holds 1900-02-29, which is not a real date"},
        {"2100-02-29.jpg", "its name holds 2100-02-29, which is not a real date"},
        {"2023-04-31.jpg", "its name holds 2023-04-31, which is not a real date"},
        {"2023-04-00.jpg", "its name holds 2023-04-00, which is not a real date"},
        {"IMG_20210314_241112.jpg", "its name holds 2021-03-14 24:11:12, which is not a real time"},
        {"IMG_20210314_106012.jpg", "its name holds 2021-03-14 10:60:12, which is not a real time"},
        {"IMG_20210314_101160.jpg", "its name holds 2021-03-14 10:11:60, which is not a real time"},
        {"DSC_16001231.jpg", "its name holds 1600-12-31, before the year 1601"},
        {"DSC_00012345.jpg", "its name holds 0001-23-45, before the year 1601"},
    };
    for (const MissCase& c : cases) {
        const NameDate found = DateInName(Native(c.name));
        EXPECT_FALSE(found.date.instant) << c.name;
        EXPECT_EQ(found.date.whyNone, c.why) << c.name;
        EXPECT_TRUE(found.readPart.empty()) << c.name;
    }
}

} // namespace
