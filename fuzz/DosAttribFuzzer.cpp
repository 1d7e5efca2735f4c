// A stored user.DOSATTRIB value as read from a file, then replaced the way "Apply!" replaces it:
// the creation time goes to UTC milliseconds and back, the value is written and read again.
#include "FuzzSupport.h"

#include "DosAttrib.h"

#include <algorithm>
#include <cstring>

namespace {

// Stands in for the birth time that a replace stores when the record holds no creation time.
constexpr std::int64_t BirthTimeMilliseconds = 1'577'930'645'006;

// Any 64-bit value, in either unit, converts without overflow; what is written never lies
// before 1601, where NT time begins.
void ConvertAnyTime(std::string_view bytes) {
    std::int64_t time = 0;
    std::memcpy(&time, bytes.data(), std::min(bytes.size(), sizeof time));
    Expect(NtTimeFromUtcMilliseconds(time) >= 0, "a time before 1601 would be written");
    UtcMillisecondsFromNtTime(time);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ConvertAnyTime(BytesOf(data, size));
    const auto stored = ParseDosAttrib(BytesOf(data, size));
    if (!stored)
        return 0;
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
    return 0;
}
