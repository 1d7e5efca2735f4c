// What every fuzz target shares: reading its input and failing loudly on a wrong result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

inline std::string_view BytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input up to its first NUL, which is taken off `rest` with that NUL; all of it when there
// is none. Inputs hold their fields in this form, so the seed files stay readable.
inline std::string_view TakeField(std::string_view& rest) {
    const std::size_t end = rest.find('\0');
    const std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return field;
}

// A wrong result is a finding like a crash: the fuzzer keeps the input and the run fails.
inline void Expect(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "Fuzz check failed: %s\n", what);
    std::abort();
}
