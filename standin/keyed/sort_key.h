// The sort key of a field's value: bytes whose unsigned bytewise order is the
// key's order, the same for every store, so that stores cannot disagree about
// where a value stands. A string N is its N Windows-1252 bytes as the field
// stores them (blank-padded, cut), upper-cased for nocase; a long is 4 bytes
// and a real 8, big-endian, with the sign flipped so that negative numbers
// come first. NaN is lowest (all zero bytes) and -0 is +0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "standin/values/bound_value.h"

namespace standin {

// Sort keys are as wide as the field's stored value.
inline uint32_t sortKeyWidth(ValueType type, uint32_t storedWidth) {
    return type == ValueType::String ? storedWidth : type == ValueType::Long ? 4 : 8;
}

// From a value as a record stores it (record_codec.h); `out` holds
// sortKeyWidth bytes.
void sortKeyOfStored(ValueType type, bool nocase, const char* stored, uint32_t width, char* out);

// From a bound value of the field's type, as if stored in a field `width`
// bytes wide. Reuses `out`'s storage.
void sortKeyOfValue(const BoundValue& value, bool nocase, uint32_t width, std::string& out);

// The lowest sort key of a string field that begins with `text` (upper-cased
// for nocase): the text's bytes, then 0x00 to the width.
std::string sortKeyOfPrefix(std::string_view text, bool nocase, uint32_t width);

// Its first eight bytes as a number, zeros past the end: a lower number is a
// lower key. Inline: every search takes one.
inline uint64_t sortKeyPrefix(std::string_view sortKey) {
    const auto byte = [&](size_t i) -> uint64_t {
        return i < sortKey.size() ? static_cast<unsigned char>(sortKey[i]) : 0;
    };
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i) prefix = prefix << 8 | byte(i);
    return prefix;
}

// A sort key as a database stores it: as long as the value, not the field's
// width, in exactly the same bytewise order (and equal exactly when the sort
// keys are). A number's sort key is kept as it is. A string's loses its
// trailing blanks and gains an end, 0x1F; a blank left is 0x20 when the next
// byte that is not a blank is above it, else 0x1E 0x03; bytes 0x1E and 0x1F
// themselves are 0x1E 0x01 and 0x1E 0x02; every other byte is itself.
// Stripping alone would not do: padding puts "AB" after "AB\t" (the blank
// after B is above the tab), and the end and the two kinds of blank keep
// exactly that. So a value of ordinary text costs one byte more than its
// length.
void storedSortKey(ValueType type, std::string_view sortKey, std::string& out);
std::string storedSortKey(ValueType type, std::string_view sortKey);

// The stored sort key of a bound value of the field's type, as if stored in
// a field `width` bytes wide: storedSortKey of sortKeyOfValue, without the
// padded key between them (an import makes one for every row and key).
// Reuses `out`'s storage.
void storedSortKeyOfValue(const BoundValue& value, bool nocase, uint32_t width, std::string& out);


}  // namespace standin
