/*
 * Feeds stored attribute values, spelled out byte by byte, to the functions that parse, format and
 * update them, and compares whole results. A value is a text such as "0x22", which may be followed
 * by a version number written twice and a record whose layout depends on that version.
 * ParseDosAttrib also rereads what FormatDosAttrib and UpdatedDosAttrib produce, which holds
 * writer and reader to one layout. CanRewriteDosAttrib tells beforehand whether a change within a
 * mask of bits can be stored, and is checked next to UpdatedDosAttrib. The last test converts
 * between NT time and UTC milliseconds.
 */
#include "DosAttrib.h"
#include "DosAttribBytes.h"
#include "FileAttributes.h"

#include <gtest/gtest.h>

namespace {

using namespace dosattrib_bytes;

// Version 3 as both Samba and Wine read it: hidden and archive (0x22) with a creation time.
std::string Version3HiddenAndArchive() {
    // The text and its NUL take 5 bytes, padded to 6 so that the version starts at an even offset.
    // Version and selector end at 10, padded to 12 so that the record starts at a multiple of 4.
    // The record takes 44 bytes, which makes 56. With "0x2" neither padding is needed: 4 + 4 + 44
    // = 52.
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
        // Empty where the value holds no creation time or does not mark it valid.
        std::optional<std::int64_t> createTime;
    };
    // Version 1 has no valid flags, so its creation time counts as it stands. Later versions need
    // flag 0x10 for the time and 0x01 for the attributes. With flags of 0x01 the time is in the
    // bytes but reads as absent; with 0x10 the record's 0x7 is passed over and the text's 0x2 is
    // taken.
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
        // Must stop here on failure, since the next lines dereference the result.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->attributes, c.attributes);
        EXPECT_EQ(parsed->createTime, c.createTime);
    }
}

TEST(DosAttrib, MalformedOrUnknownReadsAsAbsent) {
    const std::string valid3 = FormatDosAttrib(0x2, CreateTime);
    std::string unknownVersion = valid3;
    // After "0x2" and its NUL the version starts at byte 4 and its repeat at byte 6, low byte
    // first. Setting both keeps them in agreement, so that the unknown number is the one thing
    // wrong.
    unknownVersion[4] = unknownVersion[6] = 9;
    std::string mismatchedSelector = valid3;
    // Here the version stays 3 and its repeat says 5, two numbers that are each known but do not
    // agree.
    mismatchedSelector[6] = 5;
    // Among these, "2" lacks the prefix, "0x123456789" has nine digits and does not fit 32 bits,
    // and valid3 is cut once in its last field and once between version and selector. The "0xq"
    // value has a sound version 5 record, but a text that is no number spoils the whole value.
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
    for (const std::string& value : cases) {
        SCOPED_TRACE(testing::PrintToString(value));
        EXPECT_FALSE(ParseDosAttrib(value));
        // What cannot be parsed must not be replaced either, even with a new creation time at
        // hand, because the update would throw away content that nobody understood.
        EXPECT_FALSE(CanRewriteDosAttrib(value, attr::Settable));
        EXPECT_FALSE(UpdatedDosAttrib(value, attr::Settable, attr::Hidden, CreateTime));
    }
}

TEST(DosAttrib, WritesVersion3AsSambaAndWineReadIt) {
    const std::string expected = Version3HiddenAndArchive();
    EXPECT_EQ(FormatDosAttrib(0x22, CreateTime), expected);
    EXPECT_EQ(expected.size(), 56u);
    // One digit and two digits of text, as their paddings differ.
    for (const std::uint32_t bits : {0x0u, 0x1u, 0x17u, 0xB7u}) {
        const std::string value = FormatDosAttrib(bits, CreateTime);
        // 52 is the length with a one-digit text, where no padding is needed. The upper bound
        // leaves four bytes below the 64 that Wine reads.
        EXPECT_GE(value.size(), 52u);
        EXPECT_LE(value.size(), 60u);
        const auto parsed = ParseDosAttrib(value);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->attributes, bits);
        EXPECT_EQ(parsed->createTime, CreateTime);
    }
}

TEST(DosAttrib, AChangeKeepsEveryByteItDoesNotChange) {
    // Differs from CreateTime, so a result shows whether the time was replaced or kept.
    constexpr std::int64_t NewTime = 0x01DB'0000'1111'2222;
    struct Case {
        const char* name;
        // Empty means that nothing is stored yet. The bits are then taken whole, whatever the
        // mask: Directory | Hidden gives 0x12, although the directory bit lies outside
        // attr::Settable.
        std::optional<std::string> old;
        // The bits the change may touch; the others are kept from the old value. For 0x2102 with
        // attr::Settable and Hidden | System the result is 0x2106: 0x2000 and 0x100 stay, 0x4 is
        // added. A mask of 0 changes the creation time alone.
        std::uint32_t changedMask;
        std::uint32_t bits;
        // Empty leaves a stored creation time, and its valid flag, as they are. A given time is
        // written and marked valid, so flags of 0x01 become 0x11.
        std::optional<std::int64_t> createTime;
        // The complete new value, so that moved padding, a lost trailing byte or a changed foreign
        // field fails the test.
        std::string expected;
        // What the new value reads as.
        std::uint32_t attributes;
        std::optional<std::int64_t> created;
    };
    // Text and record must both take the new bits, and the padding follows the length of the text.
    // From "0x2" to "0x22" the version moves from byte 4 to 6 and the record from 8 to 12, so the
    // record and what follows it move by four bytes; the way back removes them. An empty text
    // stays empty. A bare text has no room for a creation time, so a change that brings one turns
    // it into a version 3 value.
    const Case cases[] = {
        {"version 1: ea_size, size, alloc_size, change_time, foreign bits, what follows",
         Bytes()
             .Text("0x2102")
             .Zeros(2)
             .Header(1)
             .Version1(0x2102, CreateTime)
             .Text(Trailing)
             .value,
         attr::Settable, attr::Hidden | attr::System, NewTime,
         Bytes().Text("0x2106").Zeros(2).Header(1).Version1(0x2106, NewTime).Text(Trailing).value,
         0x2106, NewTime},
        {"version 3: its other fields and valid flags; a creation time made valid",
         Bytes()
             .Text("0x1020")
             .Zeros(2)
             .Header(3)
             .Version3(0x01 | ValidVersion3Fields, 0x1020, CreateTime)
             .Text(Trailing)
             .value,
         attr::Settable, attr::ReadOnly, NewTime,
         Bytes()
             .Text("0x1001")
             .Zeros(2)
             .Header(3)
             .Version3(ValidAttribAndCreateTime | ValidVersion3Fields, 0x1001, NewTime)
             .Text(Trailing)
             .value,
         0x1001, NewTime},
        {"version 3: bits alone leave the creation time",
         Bytes()
             .Text("0x120")
             .Zeros(1)
             .Header(3)
             .Zeros(2)
             .Version3(ValidAttribAndCreateTime, 0x120, CreateTime)
             .Text(Trailing)
             .value,
         attr::Settable, attr::Hidden, std::nullopt,
         Bytes()
             .Text("0x102")
             .Zeros(1)
             .Header(3)
             .Zeros(2)
             .Version3(ValidAttribAndCreateTime, 0x102, CreateTime)
             .Text(Trailing)
             .value,
         0x102, CreateTime},
        {"version 3: a longer string moves the record and what follows it",
         Bytes()
             .Text("0x2")
             .Zeros(1)
             .Header(3)
             .Version3(ValidAttribAndCreateTime, 0x2, CreateTime)
             .Text(Trailing)
             .value,
         attr::Settable, attr::Hidden | attr::Archive, std::nullopt,
         Bytes()
             .Text("0x22")
             .Zeros(2)
             .Header(3)
             .Zeros(2)
             .Version3(ValidAttribAndCreateTime, 0x22, CreateTime)
             .Text(Trailing)
             .value,
         0x22, CreateTime},
        {"version 3: a shorter string moves them back",
         Bytes()
             .Text("0x22")
             .Zeros(2)
             .Header(3)
             .Zeros(2)
             .Version3(ValidAttribAndCreateTime, 0x22, CreateTime)
             .Text(Trailing)
             .value,
         attr::Settable, attr::Hidden, std::nullopt,
         Bytes()
             .Text("0x2")
             .Zeros(1)
             .Header(3)
             .Version3(ValidAttribAndCreateTime, 0x2, CreateTime)
             .Text(Trailing)
             .value,
         0x2, CreateTime},
        {"version 3: a folder keeps its directory bit",
         Bytes()
             .Text("0x12")
             .Zeros(2)
             .Header(3)
             .Zeros(2)
             .Version3(ValidAttribAndCreateTime, 0x12, CreateTime)
             .value,
         attr::Settable, attr::ReadOnly, std::nullopt,
         Bytes()
             .Text("0x11")
             .Zeros(2)
             .Header(3)
             .Zeros(2)
             .Version3(ValidAttribAndCreateTime, 0x11, CreateTime)
             .value,
         0x11, CreateTime},
        {"version 3 without valid bits: the string's bits change, and the record takes them",
         Bytes().Text("0x2").Zeros(1).Header(3).Version3(0x10, 0x7, CreateTime).value,
         attr::Settable, attr::System, std::nullopt,
         Bytes()
             .Text("0x4")
             .Zeros(1)
             .Header(3)
             .Version3(ValidAttribAndCreateTime, 0x4, CreateTime)
             .value,
         0x4, CreateTime},
        {"version 4: its itime",
         Bytes()
             .Text("0x1001")
             .Zeros(2)
             .Header(4)
             .Version4(ValidAttribAndCreateTime | ValidITime, 0x1001, CreateTime)
             .Text(Trailing)
             .value,
         attr::Settable, attr::Hidden, NewTime,
         Bytes()
             .Text("0x1002")
             .Zeros(2)
             .Header(4)
             .Version4(ValidAttribAndCreateTime | ValidITime, 0x1002, NewTime)
             .Text(Trailing)
             .value,
         0x1002, NewTime},
        {"Samba's version 5 keeps its empty string",
         Bytes()
             .Zeros(2)
             .Header(5)
             .Zeros(2)
             .Version5(ValidAttribAndCreateTime, 0x2002, CreateTime)
             .Text(Trailing)
             .value,
         attr::Settable, attr::System | attr::Archive, NewTime,
         Bytes()
             .Zeros(2)
             .Header(5)
             .Zeros(2)
             .Version5(ValidAttribAndCreateTime, 0x2024, NewTime)
             .Text(Trailing)
             .value,
         0x2024, NewTime},
        {"version 5: a creation time alone",
         Bytes().Zeros(2).Header(5).Zeros(2).Version5(0x01, 0x2, 0).value, 0, 0, NewTime,
         Bytes().Zeros(2).Header(5).Zeros(2).Version5(ValidAttribAndCreateTime, 0x2, NewTime).value,
         0x2, NewTime},
        {"Wine's bare string stays bare", "0x2002", attr::Settable, attr::System, std::nullopt,
         "0x2004", 0x2004, std::nullopt},
        {"a bare string that takes a creation time becomes version 3", "0x2", attr::Settable,
         attr::Hidden | attr::Archive, NewTime, FormatDosAttrib(0x22, NewTime), 0x22, NewTime},
        {"a string and its NUL keep the NUL", Bytes().Text("0x22").Zeros(1).value, attr::Settable,
         attr::Hidden, std::nullopt, Bytes().Text("0x2").Zeros(1).value, 0x2, std::nullopt},
        {"a string and its NUL that take a creation time become version 3",
         Bytes().Text("0x22").Zeros(1).value, attr::Settable, attr::Hidden, NewTime,
         FormatDosAttrib(0x2, NewTime), 0x2, NewTime},
        {"nothing, with a creation time: version 3 of all the bits", std::nullopt, attr::Settable,
         attr::Directory | attr::Hidden, NewTime, FormatDosAttrib(0x12, NewTime), 0x12, NewTime},
        {"nothing, without one: a bare string", std::nullopt, attr::Settable, attr::ReadOnly,
         std::nullopt, "0x1", 0x1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto value = UpdatedDosAttrib(c.old, c.changedMask, c.bits, c.createTime);
        ASSERT_TRUE(value);
        // Compares the printed forms, so that a failure shows NULs and other unprintable bytes.
        EXPECT_EQ(testing::PrintToString(*value), testing::PrintToString(c.expected));
        const auto parsed = ParseDosAttrib(*value);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->attributes, c.attributes);
        EXPECT_EQ(parsed->createTime, c.created);
        // Ties the two functions together: an old value that was updated here must also be
        // announced as rewritable. Without an old value there is nothing to ask about.
        if (c.old) {
            EXPECT_TRUE(CanRewriteDosAttrib(*c.old, attr::Settable));
        }
    }
}

TEST(DosAttrib, AValueWineReadsStaysWithinTheBytesItReads) {
    // The shortest version 3 (52 bytes) and 12 more: Wine reads all 64.
    const std::string full = Bytes()
                                 .Text("0x2")
                                 .Zeros(1)
                                 .Header(3)
                                 .Version3(ValidAttribAndCreateTime, 0x2, CreateTime)
                                 .Text(Trailing)
                                 .Zeros(4)
                                 .value;
    // 4 bytes of text and NUL, 4 of version and selector, 44 of record, 8 of trailing bytes and 4
    // zeros. The cases below count on being exactly at the limit.
    ASSERT_EQ(full.size(), 64u);
    // A string one digit longer would move the last bytes past what Wine reads.
    EXPECT_FALSE(UpdatedDosAttrib(full, attr::Settable, attr::Archive, std::nullopt));
    // System is 0x4, still one digit, so nothing moves and the new time takes the place of the old
    // one.
    EXPECT_EQ(UpdatedDosAttrib(full, attr::Settable, attr::System, CreateTime)->size(), 64u);
    // The answer is for the longest text the mask allows. attr::Settable includes archive, 0x20,
    // which needs a second digit and would make 68 bytes; hidden and system together are 0x6 and
    // stay at one digit.
    EXPECT_FALSE(CanRewriteDosAttrib(full, attr::Settable));
    EXPECT_TRUE(CanRewriteDosAttrib(full, attr::Hidden | attr::System));

    // Four bytes less: the longest string of the settable bits still fits.
    const std::string fits = full.substr(0, 60);
    EXPECT_TRUE(CanRewriteDosAttrib(fits, attr::Settable));
    // With all settable bits the text grows by one digit, which with its padding costs four bytes:
    // 60 becomes 64, just within the limit.
    EXPECT_EQ(UpdatedDosAttrib(fits, attr::Settable, attr::Settable, std::nullopt)->size(), 64u);

    // What Wine does not read now may grow: "0X", or more than 64 bytes.
    std::string upper = full;
    upper[1] = 'X';
    EXPECT_TRUE(CanRewriteDosAttrib(upper, attr::Settable));
    // Grows by the same four bytes that were refused for the lower-case value, from 64 to 68.
    EXPECT_EQ(UpdatedDosAttrib(upper, attr::Settable, attr::Archive, std::nullopt)->size(), 68u);
    EXPECT_TRUE(CanRewriteDosAttrib(full + '\0', attr::Settable));
}

TEST(DosAttrib, ConvertsNtTimeToTheMillisecond) {
    // NT time counts steps of 100 ns from 1601-01-01; this is its value at 1970-01-01, where UTC
    // milliseconds start.
    EXPECT_EQ(NtTimeFromUtcMilliseconds(0), 116'444'736'000'000'000);
    // 12'345'678 steps are 1234.5678 ms, and the fraction is dropped.
    EXPECT_EQ(UtcMillisecondsFromNtTime(116'444'736'000'000'000 + 12'345'678), 1234);
    // Before 1970 the sub-millisecond part still rounds down.
    EXPECT_EQ(UtcMillisecondsFromNtTime(116'444'736'000'000'000 - 1), -1);
    // A time before 1970 with an odd number of milliseconds must survive both directions
    // unchanged.
    EXPECT_EQ(UtcMillisecondsFromNtTime(NtTimeFromUtcMilliseconds(-5'000'000'123)), -5'000'000'123);
}

} // namespace
