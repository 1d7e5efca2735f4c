#include "DosAttrib.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t CreateTime = 0x01DA'1234'5678'9ABC;

// Little-endian bytes, as Samba lays them out.
class Bytes {
public:
    Bytes& Text(std::string_view text) {
        value.append(text);
        return *this;
    }
    Bytes& Zeros(std::size_t count) {
        value.append(count, '\0');
        return *this;
    }
    Bytes& Le(std::uint64_t field, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            value.push_back(static_cast<char>((field >> (8 * i)) & 0xFF));
        return *this;
    }
    std::string value;
};

// Version 3 as both Samba and Wine read it: hidden and archive (0x22) with a creation time.
std::string Version3HiddenAndArchive() {
    return Bytes()
        .Text("0x22")
        .Zeros(2)
        .Le(3, 2)
        .Le(3, 2)
        .Zeros(2)
        .Le(0x11, 4)
        .Le(0x22, 4)
        .Zeros(4 + 16)
        .Le(CreateTime, 8)
        .Zeros(8)
        .value;
}

TEST(DosAttrib, ReadsEveryVersion) {
    struct Case {
        const char* name;
        std::string value;
        std::uint32_t attributes;
        std::optional<std::int64_t> createTime;
    };
    const Case cases[] = {
        {"Wine's bare string", "0x6", 0x6, std::nullopt},
        {"string with NUL", Bytes().Text("0x22").Zeros(1).value, 0x22, std::nullopt},
        {"version 1",
         Bytes()
             .Text("0x2")
             .Zeros(1)
             .Le(1, 2)
             .Le(1, 2)
             .Le(0x22, 4)
             .Zeros(4 + 16)
             .Le(CreateTime, 8)
             .Zeros(8)
             .value,
         0x22, CreateTime},
        {"version 3", Version3HiddenAndArchive(), 0x22, CreateTime},
        {"version 3 without a valid creation time",
         Bytes()
             .Text("0x4")
             .Zeros(1)
             .Le(3, 2)
             .Le(3, 2)
             .Le(0x01, 4)
             .Le(0x4, 4)
             .Zeros(4 + 16)
             .Le(CreateTime, 8)
             .Zeros(8)
             .value,
         0x4, std::nullopt},
        {"version 4",
         Bytes()
             .Zeros(2)
             .Le(4, 2)
             .Le(4, 2)
             .Zeros(2)
             .Le(0x11, 4)
             .Le(0x2, 4)
             .Zeros(8)
             .Le(CreateTime, 8)
             .value,
         0x2, CreateTime},
        {"Samba's version 5",
         Bytes().Zeros(2).Le(5, 2).Le(5, 2).Zeros(2).Le(0x11, 4).Le(0x2, 4).Le(CreateTime, 8).value,
         0x2, CreateTime},
        {"record without valid bits falls back to the string",
         Bytes()
             .Text("0x2")
             .Zeros(1)
             .Le(5, 2)
             .Le(5, 2)
             .Le(0x10, 4)
             .Le(0x7, 4)
             .Le(CreateTime, 8)
             .value,
         0x2, CreateTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = ParseDosAttrib(c.value);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->attributes, c.attributes);
        EXPECT_EQ(parsed->createTime, c.createTime);
    }
}

TEST(DosAttrib, MalformedOrUnknownReadsAsAbsent) {
    const std::string valid3 = FormatDosAttrib(0x2, CreateTime);
    std::string unknownVersion = valid3;
    unknownVersion[4] = unknownVersion[6] = 9;
    std::string mismatchedSelector = valid3;
    mismatchedSelector[6] = 5;
    const std::string cases[] = {
        "",
        "garbage",
        "0x",
        "0xZZ",
        "2",
        "0x123456789",
        std::string(300, 'x'),
        valid3.substr(0, valid3.size() - 1),
        valid3.substr(0, 7),
        unknownVersion,
        mismatchedSelector,
        Bytes().Text("0xq").Zeros(1).Le(5, 2).Le(5, 2).Le(0x11, 4).Le(2, 4).Le(1, 8).value,
        Bytes().Zeros(1).value,
    };
    for (const std::string& value : cases)
        EXPECT_FALSE(ParseDosAttrib(value)) << testing::PrintToString(value);
}

TEST(DosAttrib, WritesVersion3AsSambaAndWineReadIt) {
    const std::string expected = Version3HiddenAndArchive();
    EXPECT_EQ(FormatDosAttrib(0x22, CreateTime), expected);
    EXPECT_EQ(expected.size(), 56u);
    for (const std::uint32_t bits : {0x0u, 0x1u, 0x17u, 0xB7u}) {
        const std::string value = FormatDosAttrib(bits, CreateTime);
        EXPECT_GE(value.size(), 52u);
        EXPECT_LE(value.size(), 60u);
        const auto parsed = ParseDosAttrib(value);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->attributes, bits);
        EXPECT_EQ(parsed->createTime, CreateTime);
    }
}

TEST(DosAttrib, ConvertsNtTimeToTheMillisecond) {
    EXPECT_EQ(NtTimeFromUtcMilliseconds(0), 116'444'736'000'000'000);
    EXPECT_EQ(UtcMillisecondsFromNtTime(116'444'736'000'000'000 + 12'345'678), 1234);
    // Before 1970 the sub-millisecond part still rounds down.
    EXPECT_EQ(UtcMillisecondsFromNtTime(116'444'736'000'000'000 - 1), -1);
    EXPECT_EQ(UtcMillisecondsFromNtTime(NtTimeFromUtcMilliseconds(-5'000'000'123)), -5'000'000'123);
}

} // namespace
