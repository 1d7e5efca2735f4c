// A stored user.DOSATTRIB value as read from a file, then replaced the way "Apply!" replaces it:
// the creation time goes to UTC milliseconds and back, the value is written and read again. Then
// the same value rewritten by a set of changes, each of which must read back as asked and keep
// the rest.
#include "FuzzSupport.h"

#include "DosAttrib.h"

#include <algorithm>
#include <cstring>

namespace {

// Stands in for the birth time that a replace stores when the record holds no creation time.
constexpr std::int64_t BirthTimeMilliseconds = 1'577'930'645'006;
// None of the bits, the four a replace sets (read-only, hidden, system, archive), all of them.
constexpr std::uint32_t ChangedMasks[] = {0, 0x27, 0xFFFF'FFFF};
constexpr std::uint32_t NewBits[] = {0, 0x2, 0x27, 0x1234'5678, 0xFFFF'FFFF};

// Any 64-bit value, in either unit, converts without overflow; what is written never lies
// before 1601, where NT time begins.
void ConvertAnyTime(std::string_view bytes) {
    std::int64_t time = 0;
    std::memcpy(&time, bytes.data(), std::min(bytes.size(), sizeof time));
    Expect(NtTimeFromUtcMilliseconds(time) >= 0, "a time before 1601 would be written");
    UtcMillisecondsFromNtTime(time);
}

bool WineReads(std::string_view value) {
    return value.size() <= 64 && value.starts_with("0x");
}

// One change of `old` (empty: there is none), which reads as `stored`.
void CheckRewrite(std::optional<std::string_view> old, const DosAttrib& stored,
                  std::uint32_t changedMask, std::uint32_t bits,
                  std::optional<std::int64_t> createTime) {
    const auto value = UpdatedDosAttrib(old, changedMask, bits, createTime);
    if (!value) {
        Expect(old && !CanRewriteDosAttrib(*old, changedMask),
               "a value said to be rewritable was refused");
        Expect(WineReads(*old), "a value that Wine does not read was refused");
        return;
    }
    const auto reread = ParseDosAttrib(*value);
    Expect(reread.has_value(), "a rewritten value does not read back");
    // With nothing as read, all of the bits are taken.
    const std::uint32_t asked =
        old ? (stored.attributes & ~changedMask) | (bits & changedMask) : bits;
    Expect(reread->attributes == asked, "a rewritten value holds other bits than asked");
    Expect(reread->createTime == (createTime ? createTime : stored.createTime),
           "a rewritten value holds another creation time than asked");
    const std::string_view text = std::string_view(*value).substr(0, value->find('\0'));
    Expect(text.empty() || ParseDosAttrib(text)->attributes == reread->attributes,
           "the string and the record of a rewritten value disagree");
    Expect(!old || !WineReads(*old) || WineReads(*value),
           "a value that Wine read grew past what it reads");
    Expect(UpdatedDosAttrib(*value, changedMask, bits, createTime) == value,
           "the same change made again changed the value again");
}

void CheckRewrites(std::optional<std::string_view> old, const DosAttrib& stored) {
    const std::optional<std::int64_t> createTimes[] = {
        std::nullopt, NtTimeFromUtcMilliseconds(BirthTimeMilliseconds),
        // The first and last millisecond a record holds.
        NtTimeFromUtcMilliseconds(-11'644'473'600'000 + 1),
        NtTimeFromUtcMilliseconds(253'402'300'799'999)};
    for (const std::uint32_t changedMask : ChangedMasks) {
        // Said not to be rewritable: some change of those bits is refused.
        Expect(!old || CanRewriteDosAttrib(*old, changedMask) ||
                   !UpdatedDosAttrib(old, changedMask, changedMask, std::nullopt),
               "a value said not to be rewritable was rewritten with every bit of the mask set");
        for (const std::uint32_t bits : NewBits)
            for (const auto& createTime : createTimes)
                CheckRewrite(old, stored, changedMask, bits, createTime);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ConvertAnyTime(BytesOf(data, size));
    const auto stored = ParseDosAttrib(BytesOf(data, size));
    if (!stored) {
        Expect(!CanRewriteDosAttrib(BytesOf(data, size), 0x27), "an unread value is rewritable");
        return 0;
    }
    const std::int64_t created =
        stored->createTime ? UtcMillisecondsFromNtTime(*stored->createTime) : BirthTimeMilliseconds;
    Expect(FitsRecord(created), "a creation time outside the supported range was read");
    const std::string value =
        FormatDosAttrib(stored->attributes, NtTimeFromUtcMilliseconds(created));
    Expect(value.size() >= 52 && value.size() <= 60, "written value is not 52 to 60 bytes long");

    const auto reread = ParseDosAttrib(value);
    Expect(reread.has_value(), "written value does not read back");
    Expect(reread->attributes == stored->attributes, "attributes changed on the way");
    Expect(reread->createTime.has_value(), "creation time lost on the way");
    Expect(UtcMillisecondsFromNtTime(*reread->createTime) == created,
           "creation time changed on the way");

    CheckRewrites(BytesOf(data, size), *stored);
    CheckRewrites(std::nullopt, DosAttrib{});
    return 0;
}
