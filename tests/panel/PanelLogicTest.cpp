// The panel's pure rules: the size in a unit, the name and extension split, the attribute states.
#include "panel/AttributeState.h"
#include "panel/SizeDisplay.h"
#include "services/FileAttributes.h"
#include "services/shell/PathText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Round half to even on 128-bit integers: an independent reference for the 64-bit division.
std::int64_t ReferenceRounding(std::int64_t value, std::int64_t divisor) {
    // Widening first means that neither negating the lowest 64-bit value's remainder nor doubling
    // a remainder can overflow.
    const __int128 v = value;
    const __int128 d = divisor;
    __int128 quotient = v / d;
    const __int128 remainder = v - quotient * d;
    const __int128 twice = 2 * (remainder < 0 ? -remainder : remainder);
    // The divisor must be positive. Doubling the remainder compares it with half the divisor
    // without a fraction: 2500 / 1000 leaves 500, twice is 1000, a tie, and the even quotient 2
    // stays; 3500 / 1000 ties at the odd 3 and moves to 4. The step's direction comes from the
    // value's sign, not the quotient's, because the quotient may be 0: -501 / 1000 truncates to 0
    // and must become -1.
    if (twice > d || (twice == d && quotient % 2 != 0))
        quotient += v < 0 ? -1 : 1;
    return static_cast<std::int64_t>(quotient);
}

} // namespace

TEST(SizeInUnit, ShowsTheRoundedQuotientOrNothingForAnUnknownUnit) {
    struct Case {
        std::int64_t size;
        const char* unit;
        const char* shown; // nullptr: the unit names none
    };
    // Units are powers of 1000, so 1'234'567 in Kb is 1234.567 and shows 1235. Ties go to the even
    // neighbour, which is why 500 shows 0 and both 1500 and 2500 show 2. The unit has to match
    // exactly: another case, a missing letter or a trailing space gives no value at all, which is
    // different from "0".
    const Case cases[] = {
        {1500, "Kb", "2"},
        {2500, "Kb", "2"},
        {3500, "Kb", "4"},
        {501, "Kb", "1"},
        {499, "Kb", "0"},
        {500, "Kb", "0"},
        {0, "B", "0"},
        {3'000'000'000, "B", "3000000000"},
        {3'000'000'000, "Gb", "3"},
        {1'234'567, "Mb", "1"},
        {1'234'567, "Kb", "1235"},
        {1'500'000'000'000, "Tb", "2"},
        {2'500'000'000'000'000, "Pb", "2"},
        {std::numeric_limits<std::int64_t>::max(), "B", "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::max(), "Eb", "9"},
        {1234, "kb", nullptr},
        {1234, "K", nullptr},
        {1234, "", nullptr},
        {1234, "Kb ", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> shown = SizeInUnit(c.size, QString::fromLatin1(c.unit));
        // The row ends here because there is no text to compare, and reading an empty optional
        // would be undefined.
        if (!c.shown) {
            EXPECT_FALSE(shown.has_value()) << c.size << " " << c.unit;
            continue;
        }
        ASSERT_TRUE(shown.has_value()) << c.size << " " << c.unit;
        EXPECT_EQ(shown->toStdString(), c.shown) << c.size << " " << c.unit;
    }
}

TEST(DivideRoundingHalfToEven, IsExactForSizesNearTheTopOfTheRange) {
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    const std::int64_t divisors[] = {1'000,
                                     1'000'000,
                                     1'000'000'000,
                                     1'000'000'000'000,
                                     1'000'000'000'000'000,
                                     1'000'000'000'000'000'000};
    for (const std::int64_t divisor : divisors) {
        // Every remainder class near the top, the exact halves, and the top itself; a double
        // holds only 53 bits, so a floating-point division would miss most of these.
        const std::int64_t lastHalf = (top / divisor - 1) * divisor + divisor / 2;
        // lastHalf and lastHalf - divisor are ties with neighbouring quotients, one odd and one
        // even, so both directions of the tie rule are met. For the largest divisor they are 8.5
        // and 7.5, and both round to 8.
        for (const std::int64_t value : {top, top - 1, top - divisor / 2, lastHalf - 1, lastHalf,
                                         lastHalf + 1, lastHalf - divisor, top - divisor + 1}) {
            EXPECT_EQ(DivideRoundingHalfToEven(value, divisor), ReferenceRounding(value, divisor))
                << value << " / " << divisor;
            // Each value here is positive, so its negation fits in 64 bits.
            EXPECT_EQ(DivideRoundingHalfToEven(-value, divisor), ReferenceRounding(-value, divisor))
                << -value << " / " << divisor;
        }
    }
    // The lowest value has no positive counterpart, so the loop's negation cannot reach it and it
    // is checked by itself.
    EXPECT_EQ(DivideRoundingHalfToEven(std::numeric_limits<std::int64_t>::min(), 1'000),
              ReferenceRounding(std::numeric_limits<std::int64_t>::min(), 1'000));
}

TEST(DivideRoundingHalfToEven, SendsExactHalvesToTheEvenNeighbour) {
    struct Case {
        std::int64_t value, divisor, rounded;
    };
    // Negative ties mirror the positive ones, so -1500 and -2500 both give -2. 1499 and 1501 lie
    // one step either side of a tie and go to the nearest whole number instead.
    const Case cases[] = {{500, 1000, 0},  {1500, 1000, 2},   {2500, 1000, 2},   {3500, 1000, 4},
                          {-500, 1000, 0}, {-1500, 1000, -2}, {-2500, 1000, -2}, {1499, 1000, 1},
                          {1501, 1000, 2}, {-1501, 1000, -2}};
    for (const Case& c : cases)
        EXPECT_EQ(DivideRoundingHalfToEven(c.value, c.divisor), c.rounded)
            << c.value << " / " << c.divisor;
}

// The whole caption has to be "0": "10" merely ends in a zero, and "<0" must not gain a second
// mark.
TEST(WithZeroMarked, MarksOnlyACaptionThatReadsAsZero) {
    EXPECT_EQ(WithZeroMarked(QStringLiteral("0")), QStringLiteral("<0"));
    EXPECT_EQ(WithZeroMarked(QStringLiteral("<0")), QStringLiteral("<0"));
    EXPECT_EQ(WithZeroMarked(QStringLiteral("10")), QStringLiteral("10"));
}

TEST(SplitFileName, CutsTheExtensionOffTheFileName) {
    struct Case {
        const char* path;
        const char* name;
        const char* extension;
    };
    // The cut is at the last dot of the last path component. A dot in a folder name does not
    // count, a leading dot leaves an empty name, and a colon is an ordinary character.
    const Case cases[] = {
        {"/home/u/archive.tar.gz", "archive.tar", "gz"},
        {"/home/u/README", "README", ""},
        {"/home/u/docs.old/notes", "notes", ""},
        {"/home/u/.profile", "", "profile"},
        {"/home/u/trailing.", "trailing", ""},
        {"/home/u/c:d.txt", "c:d", "txt"},
        {"/home/u/a:b", "a:b", ""},
        {"report.doc", "report", "doc"},
    };
    for (const Case& c : cases) {
        const FileNameParts parts = SplitFileName(QString::fromUtf8(c.path));
        EXPECT_EQ(parts.name.toStdString(), c.name) << c.path;
        // "README" and "trailing." both give an empty extension, so the two parts alone do not
        // tell whether the name ended in a dot.
        EXPECT_EQ(parts.extension.toStdString(), c.extension) << c.path;
    }
    // FileNameOf, unlike the split, keeps the extension.
    EXPECT_EQ(FileNameOf(QStringLiteral("/home/u/report.doc")), QStringLiteral("report.doc"));
}

TEST(AttributeStateOf, ShowsOneRadioByPrecedenceAndNormalOnlyWithoutAny) {
    struct Case {
        const char* what;
        std::uint32_t bits;
        AttributeState state; // readable, read-only, hidden, system, normal, radios enabled
    };
    // System wins over hidden, and hidden over read-only. With none of these three bits the normal
    // box is checked and the radios are disabled, even if other bits such as archive or directory
    // are set. Attributes that could not be read turn everything off, the normal box included.
    const Case cases[] = {
        {"read-only + hidden",
         attr::ReadOnly | attr::Hidden,
         {true, false, true, false, false, true}},
        {"all three",
         attr::ReadOnly | attr::Hidden | attr::System,
         {true, false, false, true, false, true}},
        {"read-only", attr::ReadOnly, {true, true, false, false, false, true}},
        {"archive only", attr::Archive, {true, false, false, false, true, false}},
        {"folder, nothing set", attr::Directory, {true, false, false, false, true, false}},
        {"none", attr::Normal, {true, false, false, false, true, false}},
        {"unreadable", attr::Invalid, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        const AttributeState s = AttributeStateOf(c.bits);
        // Fields are compared one by one so that a failure shows which control is wrong.
        EXPECT_EQ(s.readable, c.state.readable) << c.what;
        EXPECT_EQ(s.readOnlyChecked, c.state.readOnlyChecked) << c.what;
        EXPECT_EQ(s.hiddenChecked, c.state.hiddenChecked) << c.what;
        EXPECT_EQ(s.systemChecked, c.state.systemChecked) << c.what;
        EXPECT_EQ(s.normalChecked, c.state.normalChecked) << c.what;
        EXPECT_EQ(s.radiosEnabled, c.state.radiosEnabled) << c.what;
    }
}
