#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The value of the `user.DOSATTRIB` extended attribute in which Samba and Wine keep the bits
// that Linux has no place for: a NUL-terminated "0x%x" string of the attribute bits, then
// (versions 1, 3, 4, 5) a little-endian record that may carry the creation time.
struct DosAttrib {
    std::uint32_t attributes = 0;
    std::optional<std::int64_t> createTime; // NT time: 100 ns since 1601-01-01 UTC
};

// Empty for a malformed value, an unknown record version or a creation time that a record cannot
// hold (see FitsRecord).
std::optional<DosAttrib> ParseDosAttrib(std::string_view value);

// Version 3, the one that both Samba and Wine read: the hex string, then the record with the
// bits and the creation time. Always 52 to 60 bytes, within the 64 that Wine reads.
std::string FormatDosAttrib(std::uint32_t attributes, std::int64_t createTime);

// Whether a record can hold this creation time: after 1601-01-01 00:00 UTC, where NT time begins
// (Samba reads it unsigned), up to the end of the year 9999.
bool FitsRecord(std::int64_t utcMilliseconds);

// Exact for every time that FitsRecord; others are clamped to that range.
std::int64_t NtTimeFromUtcMilliseconds(std::int64_t utcMilliseconds);
std::int64_t UtcMillisecondsFromNtTime(std::int64_t ntTime);
