#include "DosAttrib.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::uint32_t ValidAttrib = 0x01;
constexpr std::uint32_t ValidCreateTime = 0x10;
constexpr std::int64_t NtTicksPerMillisecond = 10'000;
constexpr std::int64_t UnixEpochNtMilliseconds = 11'644'473'600'000;
// 9999-12-31 23:59:59.999 UTC.
constexpr std::int64_t LastUtcMilliseconds = 253'402'300'799'999;

class LittleEndianReader {
public:
    explicit LittleEndianReader(std::string_view bytes, std::size_t position)
        : bytes(bytes), position(position) {}

    // Offsets count from the value's first byte, as Samba aligns them.
    void AlignTo(std::size_t alignment) {
        position = (position + alignment - 1) / alignment * alignment;
    }
    bool Has(std::size_t size) const {
        return position <= bytes.size() && bytes.size() - position >= size;
    }
    std::uint64_t Take(std::size_t size) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= std::uint64_t(static_cast<unsigned char>(bytes[position + i])) << (8 * i);
        position += size;
        return value;
    }
    void Skip(std::size_t size) { position += size; }

private:
    std::string_view bytes;
    std::size_t position;
};

std::optional<std::uint32_t> ParseHexBits(std::string_view text) {
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    std::uint32_t bits = 0;
    const auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), bits, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return bits;
}

struct RecordLayout {
    bool hasValidFlags;
    std::size_t bytesBeforeCreateTime; // after valid_flags and attrib
    std::size_t bytesAfterCreateTime;
};

std::optional<RecordLayout> LayoutOf(std::uint16_t version) {
    switch (version) {
    case 1:
        return RecordLayout{false, 4 + 8 + 8, 8};
    case 3:
        return RecordLayout{true, 4 + 8 + 8, 8};
    case 4:
        return RecordLayout{true, 8, 0};
    case 5:
        return RecordLayout{true, 0, 0};
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<DosAttrib> ParseDosAttrib(std::string_view value) {
    const std::size_t end = value.find('\0');
    const std::string_view text = value.substr(0, end);
    const auto textBits = ParseHexBits(text);
    const bool onlyText = end == std::string_view::npos || end + 1 == value.size();
    if (onlyText)
        return textBits ? std::optional(DosAttrib{*textBits, std::nullopt}) : std::nullopt;
    if (!text.empty() && !textBits)
        return std::nullopt;

    LittleEndianReader reader(value, end + 1);
    reader.AlignTo(2);
    if (!reader.Has(4))
        return std::nullopt;
    const auto version = static_cast<std::uint16_t>(reader.Take(2));
    const auto selector = static_cast<std::uint16_t>(reader.Take(2));
    const auto layout = LayoutOf(version);
    if (!layout || selector != version)
        return std::nullopt;
    reader.AlignTo(4);
    const std::size_t recordSize = (layout->hasValidFlags ? 4 : 0) + 4 +
                                   layout->bytesBeforeCreateTime + 8 + layout->bytesAfterCreateTime;
    if (!reader.Has(recordSize))
        return std::nullopt;

    const std::uint32_t validFlags = layout->hasValidFlags
                                         ? static_cast<std::uint32_t>(reader.Take(4))
                                         : ValidAttrib | ValidCreateTime;
    const auto recordBits = static_cast<std::uint32_t>(reader.Take(4));
    reader.Skip(layout->bytesBeforeCreateTime);
    const auto createTime = static_cast<std::int64_t>(reader.Take(8));

    DosAttrib result;
    // Samba trusts the record over the string.
    result.attributes = (validFlags & ValidAttrib) ? recordBits : textBits.value_or(0);
    if ((validFlags & ValidCreateTime) && createTime != 0) {
        if (createTime < 0 || !FitsRecord(UtcMillisecondsFromNtTime(createTime)))
            return std::nullopt;
        result.createTime = createTime;
    }
    return result;
}

std::string FormatDosAttrib(std::uint32_t attributes, std::int64_t createTime) {
    char hex[8];
    char* hexEnd = std::to_chars(hex, hex + sizeof hex, attributes, 16).ptr;
    std::string value;
    value.reserve(64); // the whole value, so that building it never reallocates
    value.append("0x");
    value.append(hex, static_cast<std::size_t>(hexEnd - hex));
    value.push_back('\0');
    const auto put = [&value](std::uint64_t field, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            value.push_back(static_cast<char>((field >> (8 * i)) & 0xFF));
    };
    const auto pad = [&value](std::size_t alignment) {
        while (value.size() % alignment != 0)
            value.push_back('\0');
    };
    pad(2);
    put(3, 2); // version
    put(3, 2); // union selector
    pad(4);
    put(ValidAttrib | ValidCreateTime, 4);
    put(attributes, 4);
    put(0, 4); // ea_size
    put(0, 8); // size
    put(0, 8); // alloc_size
    put(static_cast<std::uint64_t>(createTime), 8);
    put(0, 8); // change_time
    return value;
}

bool FitsRecord(std::int64_t utcMilliseconds) {
    return utcMilliseconds > -UnixEpochNtMilliseconds && utcMilliseconds <= LastUtcMilliseconds;
}

std::int64_t NtTimeFromUtcMilliseconds(std::int64_t utcMilliseconds) {
    const std::int64_t fitting =
        std::clamp(utcMilliseconds, -UnixEpochNtMilliseconds, LastUtcMilliseconds);
    return (fitting + UnixEpochNtMilliseconds) * NtTicksPerMillisecond;
}

std::int64_t UtcMillisecondsFromNtTime(std::int64_t ntTime) {
    const std::int64_t milliseconds =
        ntTime / NtTicksPerMillisecond - (ntTime % NtTicksPerMillisecond < 0 ? 1 : 0);
    return milliseconds - UnixEpochNtMilliseconds;
}
