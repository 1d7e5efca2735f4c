#pragma once

#include "NativePath.h"

#include <cstdint>
#include <system_error>

namespace attr {
constexpr std::uint32_t ReadOnly = 0x01;
constexpr std::uint32_t Hidden = 0x02;
constexpr std::uint32_t System = 0x04;
constexpr std::uint32_t Directory = 0x10;
constexpr std::uint32_t Archive = 0x20;
constexpr std::uint32_t Normal = 0x80; // only on its own: no other bit is set
// Bits that NTFS and Samba keep and that a change leaves as they are.
constexpr std::uint32_t Temporary = 0x100;
constexpr std::uint32_t Offline = 0x1000;
constexpr std::uint32_t NotContentIndexed = 0x2000;
constexpr std::uint32_t Invalid = 0xFFFFFFFF;
// The bits that a replace sets or clears; everything else is the system's.
constexpr std::uint32_t Settable = ReadOnly | Hidden | System | Archive;
} // namespace attr

// The bits an entry with `old` has once the settable `attributes` are made exact on it, every
// other bit kept, as Windows does.
std::uint32_t SettableBitsAfter(std::uint32_t old, std::uint32_t attributes);

// The attribute bits of a path (a link's own), or attr::Invalid when they cannot be read.
std::uint32_t ReadAttributes(const NativePath& path);

// Makes the settable set exactly `value` (attr::Normal for none): every settable bit that `value`
// lacks is cleared, the directory bit is kept. All or nothing: a refused change leaves the entry
// as it was.
bool ReplaceAttributes(const NativePath& path, std::uint32_t value, std::error_code& error);
