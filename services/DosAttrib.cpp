#include "DosAttrib.h"

#include <algorithm>
#include <bit>
#include <charconv>

namespace {

constexpr std::uint32_t ValidAttrib = 0x01;
constexpr std::uint32_t ValidCreateTime = 0x10;
constexpr std::int64_t NtTicksPerMillisecond = 10'000;
constexpr std::int64_t UnixEpochNtMilliseconds = 11'644'473'600'000;
// 9999-12-31 23:59:59.999 UTC.
constexpr std::int64_t LastUtcMilliseconds = 253'402'300'799'999;
// Wine reads a value only when it starts with this and is at most this long.
constexpr std::string_view WinePrefix = "0x";
constexpr std::size_t WineReadLimit = 64;

std::uint64_t ReadLittleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

void WriteLittleEndian(std::string& bytes, std::size_t at, std::uint64_t field, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        bytes[at + i] = static_cast<char>((field >> (8 * i)) & 0xFF);
}

// Offsets count from the value's first byte, as Samba aligns them.
std::size_t AlignedUp(std::size_t offset, std::size_t alignment) {
    return (offset + alignment - 1) / alignment * alignment;
}

std::optional<std::uint32_t> ParseHexBits(std::string_view text) {
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    std::uint32_t bits = 0;
    const auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), bits, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return bits;
}

// As Samba and Wine write it.
std::string HexText(std::uint32_t bits) {
    char hex[8];
    const char* hexEnd = std::to_chars(hex, hex + sizeof hex, bits, 16).ptr;
    std::string text;
    text.reserve(64); // room for the whole value, so that building it never reallocates
    text.append(WinePrefix);
    text.append(hex, static_cast<std::size_t>(hexEnd - hex));
    return text;
}

bool WineReads(std::string_view value) {
    return value.size() <= WineReadLimit && value.starts_with(WinePrefix);
}

// The version and the union selector follow the string's NUL at an even offset; the record
// follows them at a multiple of 4.
std::size_t HeaderAt(std::size_t textSize) {
    return AlignedUp(textSize + 1, 2);
}
std::size_t RecordAt(std::size_t headerAt) {
    return AlignedUp(headerAt + 4, 4);
}

std::size_t HexDigits(std::uint32_t bits) {
    const auto width = static_cast<std::size_t>(std::bit_width(bits));
    return width == 0 ? 1 : (width + 3) / 4;
}

// Offsets from the record's first byte.
struct RecordLayout {
    bool hasValidFlags; // a u32 valid_flags comes first (not in version 1)
    std::size_t createTimeAt;
    std::size_t size;
    std::size_t AttribAt() const { return hasValidFlags ? 4 : 0; }
};

std::optional<RecordLayout> LayoutOf(std::uint16_t version) {
    switch (version) {
    case 1: // attrib, ea_size, size, alloc_size, create_time, change_time
        return RecordLayout{false, 24, 40};
    case 3: // valid_flags, then as version 1
        return RecordLayout{true, 28, 44};
    case 4: // valid_flags, attrib, itime, create_time
        return RecordLayout{true, 16, 24};
    case 5: // valid_flags, attrib, create_time
        return RecordLayout{true, 8, 16};
    default:
        return std::nullopt;
    }
}

// Where the parts of a well-formed value lie: the hex string; when a NUL and more follow it, the
// version and union selector aligned to 2, the record aligned to 4, then whatever else is there.
struct ValueParts {
    std::string_view text;
    std::optional<std::uint32_t> textBits;
    bool terminated = false;            // a NUL ends the string
    std::optional<RecordLayout> record; // empty: the string is all there is
    std::size_t headerAt = 0;
    std::size_t recordAt = 0;
};

std::optional<ValueParts> PartsOf(std::string_view value) {
    ValueParts parts;
    const std::size_t end = value.find('\0');
    parts.text = value.substr(0, end);
    parts.textBits = ParseHexBits(parts.text);
    parts.terminated = end != std::string_view::npos;
    if (!parts.terminated || end + 1 == value.size())
        return parts.textBits ? std::optional(parts) : std::nullopt;
    if (!parts.text.empty() && !parts.textBits)
        return std::nullopt;

    parts.headerAt = HeaderAt(end);
    if (value.size() < parts.headerAt + 4)
        return std::nullopt;
    const auto version = static_cast<std::uint16_t>(ReadLittleEndian(value, parts.headerAt, 2));
    const auto selector = ReadLittleEndian(value, parts.headerAt + 2, 2);
    parts.record = LayoutOf(version);
    if (!parts.record || selector != version)
        return std::nullopt;
    parts.recordAt = RecordAt(parts.headerAt);
    if (value.size() < parts.recordAt + parts.record->size)
        return std::nullopt;
    return parts;
}

std::optional<DosAttrib> Read(std::string_view value, const ValueParts& parts) {
    if (!parts.record)
        return DosAttrib{*parts.textBits, std::nullopt};

    const RecordLayout& layout = *parts.record;
    const std::string_view record = value.substr(parts.recordAt);
    const std::uint32_t validFlags =
        layout.hasValidFlags ? static_cast<std::uint32_t>(ReadLittleEndian(record, 0, 4))
                             : ValidAttrib | ValidCreateTime;
    const auto recordBits =
        static_cast<std::uint32_t>(ReadLittleEndian(record, layout.AttribAt(), 4));
    const auto createTime =
        static_cast<std::int64_t>(ReadLittleEndian(record, layout.createTimeAt, 8));

    DosAttrib result;
    // Samba trusts the record over the string.
    result.attributes = (validFlags & ValidAttrib) ? recordBits : parts.textBits.value_or(0);
    if ((validFlags & ValidCreateTime) && createTime != 0) {
        if (createTime < 0 || !FitsRecord(UtcMillisecondsFromNtTime(createTime)))
            return std::nullopt;
        result.createTime = createTime;
    }
    return result;
}

} // namespace

std::optional<DosAttrib> ParseDosAttrib(std::string_view value) {
    const auto parts = PartsOf(value);
    return parts ? Read(value, *parts) : std::nullopt;
}

std::string FormatDosAttrib(std::uint32_t attributes, std::int64_t createTime) {
    std::string value = HexText(attributes);
    value.push_back('\0');
    const auto put = [&value](std::uint64_t field, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            value.push_back(static_cast<char>((field >> (8 * i)) & 0xFF));
    };
    const auto pad = [&value](std::size_t alignment) {
        value.resize(AlignedUp(value.size(), alignment), '\0');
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

std::optional<std::string> UpdatedDosAttrib(std::optional<std::string_view> old,
                                            std::uint32_t changedMask, std::uint32_t bits,
                                            std::optional<std::int64_t> createTime) {
    if (!old)
        return createTime ? FormatDosAttrib(bits, *createTime) : HexText(bits);
    const auto parts = PartsOf(*old);
    const auto stored = parts ? Read(*old, *parts) : std::nullopt;
    if (!stored)
        return std::nullopt;
    const std::uint32_t newBits = (stored->attributes & ~changedMask) | (bits & changedMask);
    if (!parts->record) {
        if (createTime)
            return FormatDosAttrib(newBits, *createTime);
        std::string value = HexText(newBits);
        if (parts->terminated)
            value.push_back('\0');
        return value;
    }

    // Samba's empty string stays empty: Samba reads the record, and Wine nothing either way.
    std::string value = parts->text.empty() ? std::string() : HexText(newBits);
    if (value.size() == parts->text.size()) {
        // The record stays where it is, with the padding before it.
        value.append(old->substr(value.size()));
    } else {
        const std::size_t headerAt = HeaderAt(value.size());
        value.resize(headerAt, '\0');
        value.append(old->substr(parts->headerAt, 4));
        value.resize(RecordAt(headerAt), '\0');
        value.append(old->substr(parts->recordAt));
    }
    const RecordLayout& layout = *parts->record;
    const std::size_t recordAt = value.size() - (old->size() - parts->recordAt);
    WriteLittleEndian(value, recordAt + layout.AttribAt(), newBits, 4);
    if (layout.hasValidFlags) {
        const std::uint64_t validFlags =
            ReadLittleEndian(value, recordAt, 4) | ValidAttrib | (createTime ? ValidCreateTime : 0);
        WriteLittleEndian(value, recordAt, validFlags, 4);
    }
    if (createTime)
        WriteLittleEndian(value, recordAt + layout.createTimeAt,
                          static_cast<std::uint64_t>(*createTime), 8);
    // A longer string moved the record and what follows it past the end of what Wine reads.
    if (WineReads(*old) && !WineReads(value))
        return std::nullopt;
    return value;
}

bool CanRewriteDosAttrib(std::string_view value, std::uint32_t changedMask) {
    const auto parts = PartsOf(value);
    const auto stored = parts ? Read(value, *parts) : std::nullopt;
    if (!stored)
        return false;
    if (!parts->record || !WineReads(value))
        return true;
    // Every bit of the mask set gives the longest string, which moves the record furthest.
    const std::size_t longestText = WinePrefix.size() + HexDigits(stored->attributes | changedMask);
    return RecordAt(HeaderAt(longestText)) + (value.size() - parts->recordAt) <= WineReadLimit;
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
