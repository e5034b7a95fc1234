// PostgreSQL's binary format, for parameters, results and COPY alike,
// carries integers (and a double's bits) most significant byte first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace standin::postgres {

// The low `bytes` bytes of `value`, appended to `out`.
inline void putBigEndian(uint64_t value, int bytes, std::string& out) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i));
}

inline uint64_t readBigEndian(std::string_view bytes) {
    uint64_t value = 0;
    for (char c : bytes) value = value << 8 | static_cast<uint8_t>(c);
    return value;
}

}  // namespace standin::postgres
