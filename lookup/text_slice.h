// A piece of a bound value's text, taken from its first 256 characters.
#pragma once

#include <cstdint>

#include "host/host_runtime.h"

namespace lookup {

constexpr int kSliceLength = 256;

struct TextPiece {
    char bytes[kSliceLength];
    uint32_t length = 0;

    bool isChar(unsigned char code) const {
        return length == 1 && static_cast<unsigned char>(bytes[0]) == code;
    }
};

// Characters start..end (1-based) of the value's text cut or blank-padded to
// 256 characters. A start below 1 counts as 1; an end of 0 means the single
// character at start; an end above 256 counts as 256. A start above 256, or
// an end below start - 1, gives an empty text.
TextPiece textSlice(const BoundValue* value, int64_t start, int64_t end);

}  // namespace lookup
