// How a field's value sits in a stored record: a string's N bytes, a long's 4,
// a real's 8, in the machine's own layout. Keys compare these bytes directly,
// so sorting a million records never builds a BoundValue per record.
#pragma once

#include <cstdint>
#include <cstring>

#include "standin/values/bound_value.h"

namespace standin {

// Bytes the value takes in a record.
uint32_t storedWidth(const BoundValue& value);
void encodeField(const BoundValue& value, char* out, uint32_t width);
// `value` already has the field's type (and, for a string, its length).
// Inline: every read of a record decodes each of its fields.
inline void decodeField(const char* in, uint32_t width, BoundValue& value) {
    switch (value.type) {
        case ValueType::String:
            // A field's value already has its width: copied over in place.
            if (value.bytes.size() == width) {
                std::memcpy(value.bytes.data(), in, width);
            } else {
                value.bytes.assign(in, width);
            }
            break;
        case ValueType::Long: {
            int32_t number;
            std::memcpy(&number, in, sizeof number);
            value.longValue = number;
            break;
        }
        case ValueType::Real:
            std::memcpy(&value.realValue, in, sizeof value.realValue);
            break;
    }
}

// Key order of two stored values of one field: strings bytewise unsigned
// (after upper-casing when `nocase`), numbers numerically with NaN lowest.
int compareStored(ValueType type, bool nocase, const char* a, const char* b, uint32_t width);

// A stored string against a sort key (sort_key.h) of the same width.
int compareStoredWithSortKey(bool nocase, const char* stored, const char* sortKey, uint32_t width);

// A number whose order agrees with the key order: a lower prefix is a lower
// value; it is the first eight bytes of the value's sort key. Equal
// prefixes settle the order only when `prefixDecides`; else the
// bytes after the first kPrefixBytes do.
constexpr uint32_t kPrefixBytes = 8;
uint64_t orderPrefix(ValueType type, bool nocase, const char* field, uint32_t width);
inline bool prefixDecides(ValueType type, uint32_t width) {
    return type != ValueType::String || width <= kPrefixBytes;
}

}  // namespace standin
