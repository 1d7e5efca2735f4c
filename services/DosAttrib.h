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

// The value that makes a change to the value as read (`old`, empty when there is none): the
// attribute bits in `changedMask` become those of `bits`, and the creation time (NT time) becomes
// `createTime` when given. Everything else stays: the other bits (another system's, the directory
// bit), the record's version and other fields, and every byte after the record. The string and
// the record both hold the new bits (Wine trusts the string, Samba the record), except that an
// empty string, as Samba writes it, stays empty; the padding before the record is counted again
// when the string's length changes. A string alone stays a string (with its NUL when it had one)
// unless it must take a creation time: then it becomes version 3, like a value made from nothing
// with a creation time; from nothing without one, it is a string as Wine writes it, of all `bits`.
// Empty when the value as read cannot be rewritten: ParseDosAttrib does not read it, or Wine reads
// it (it starts with "0x" and is at most 64 bytes long) and the longer string of the new bits
// would move its record and the bytes after it past those 64 bytes, so that Wine read nothing.
std::optional<std::string> UpdatedDosAttrib(std::optional<std::string_view> old,
                                            std::uint32_t changedMask, std::uint32_t bits,
                                            std::optional<std::int64_t> createTime);

// Whether UpdatedDosAttrib rewrites this value for every change of the bits in `changedMask`, with
// or without a creation time. Known when the value is read, before any change is asked for.
bool CanRewriteDosAttrib(std::string_view value, std::uint32_t changedMask);

// Whether a record can hold this creation time: after 1601-01-01 00:00 UTC, where NT time begins
// (Samba reads it unsigned), up to the end of the year 9999.
bool FitsRecord(std::int64_t utcMilliseconds);

// Exact for every time that FitsRecord; others are clamped to that range.
std::int64_t NtTimeFromUtcMilliseconds(std::int64_t utcMilliseconds);
std::int64_t UtcMillisecondsFromNtTime(std::int64_t ntTime);
