// user.DOSATTRIB values written out byte by byte, as Samba lays them out, with a distinct value
// in every field that this program never changes, so that a field lost or moved shows.
#pragma once

#include "FileAttributes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dosattrib_bytes {

constexpr std::int64_t CreateTime = 0x01DA'1234'5678'9ABC;
constexpr std::uint32_t EaSize = 0x0EA5'17E5;
constexpr std::uint64_t Size = 0x0011'2233'4455'6677;
constexpr std::uint64_t AllocSize = 0x0088'99AA'BBCC'DDEE;
constexpr std::int64_t ChangeTime = 0x01D9'8765'4321'0FED;
constexpr std::int64_t ITime = 0x01D8'1111'2222'3333;
// Temporary, offline and not content indexed: NTFS and Samba keep them, this program sets none.
constexpr std::uint32_t Foreign = attr::Temporary | attr::Offline | attr::NotContentIndexed;
// valid_flags: ATTRIB and CREATE_TIME; EA_SIZE, SIZE, ALLOC_SIZE and CHANGE_TIME; ITIME.
constexpr std::uint32_t ValidAttribAndCreateTime = 0x11;
constexpr std::uint32_t ValidVersion3Fields = 0x2E;
constexpr std::uint32_t ValidITime = 0x40;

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
    // The version and the union selector that repeats it.
    Bytes& Header(std::uint16_t version) { return Le(version, 2).Le(version, 2); }
    Bytes& Version1(std::uint32_t attrib, std::int64_t createTime) {
        return Le(attrib, 4)
            .Le(EaSize, 4)
            .Le(Size, 8)
            .Le(AllocSize, 8)
            .Le(createTime, 8)
            .Le(ChangeTime, 8);
    }
    Bytes& Version3(std::uint32_t validFlags, std::uint32_t attrib, std::int64_t createTime) {
        return Le(validFlags, 4).Version1(attrib, createTime);
    }
    Bytes& Version4(std::uint32_t validFlags, std::uint32_t attrib, std::int64_t createTime) {
        return Le(validFlags, 4).Le(attrib, 4).Le(ITime, 8).Le(createTime, 8);
    }
    Bytes& Version5(std::uint32_t validFlags, std::uint32_t attrib, std::int64_t createTime) {
        return Le(validFlags, 4).Le(attrib, 4).Le(createTime, 8);
    }
    std::string value;
};

// What some later writer may have put after a record: carried along, never read.
inline const std::string Trailing("\x01\x02more\0\xFF", 8);

} // namespace dosattrib_bytes
