#include "standin/keyed/sort_key.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "standin/values/charset.h"
#include "standin/keyed/record_codec.h"

namespace standin {
namespace {

void putBigEndian(uint64_t value, int bytes, char* out) {
    for (int i = 0; i < bytes; ++i) {
        out[i] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
    }
}

}  // namespace

void sortKeyOfStored(ValueType type, bool nocase, const char* stored, uint32_t width, char* out) {
    switch (type) {
        case ValueType::String:
            std::memcpy(out, stored, width);
            if (nocase) upperInPlace(out, width);
            return;
        case ValueType::Long: {
            int32_t value;
            std::memcpy(&value, stored, sizeof value);
            putBigEndian(static_cast<uint32_t>(value) ^ 0x80000000u, 4, out);
            return;
        }
        case ValueType::Real: {
            double value;
            std::memcpy(&value, stored, sizeof value);
            uint64_t ordered = 0;  // NaN: below -infinity
            if (!std::isnan(value)) {
                if (value == 0.0) value = 0.0;  // -0 and +0 are one key value
                const uint64_t bits = std::bit_cast<uint64_t>(value);
                ordered = bits >> 63 ? ~bits : bits | uint64_t{1} << 63;
            }
            putBigEndian(ordered, 8, out);
            return;
        }
    }
}

void sortKeyOfValue(const BoundValue& value, bool nocase, uint32_t width, std::string& out) {
    out.resize(sortKeyWidth(value.type, width));
    if (value.type == ValueType::String) {
        const size_t kept = std::min<size_t>(width, value.bytes.size());
        std::memcpy(out.data(), value.bytes.data(), kept);
        std::memset(out.data() + kept, kBlank, width - kept);
        if (nocase) upperInPlace(out.data(), out.size());
        return;
    }
    char stored[8];
    encodeField(value, stored, storedWidth(value));
    sortKeyOfStored(value.type, nocase, stored, storedWidth(value), out.data());
}

std::string sortKeyOfPrefix(std::string_view text, bool nocase, uint32_t width) {
    std::string out(text.substr(0, width));
    if (nocase) upperInPlace(out.data(), out.size());
    out.resize(width, '\0');
    return out;
}

void storedSortKey(ValueType type, std::string_view sortKey, std::string& out) {
    out.clear();
    if (type != ValueType::String) {
        out.assign(sortKey);
        return;
    }
    // Each byte of the padded key in its order becomes a code in the same
    // order, none the start of another: 0x00-0x1D, 0x1E 0x01 (byte 0x1E),
    // 0x1E 0x02 (0x1F), 0x1E 0x03 (a blank below), 0x1F (the end: blanks
    // from here on), 0x20 (a blank above), 0x21-0xFF.
    constexpr char kEscape = '\x1E';
    constexpr char kEnd = '\x1F';
    size_t end = sortKey.size();
    while (end > 0 && sortKey[end - 1] == kBlank) --end;
    out.reserve(end + 1);
    for (size_t i = 0; i < end;) {
        const char c = sortKey[i];
        if (c == kEscape || c == kEnd) {
            out += kEscape;
            out += c == kEscape ? '\x01' : '\x02';
            ++i;
        } else if (c != kBlank) {
            // A run of bytes that are themselves, copied at once: a store
            // makes one of these for every row it reads.
            size_t next = i + 1;
            while (next < end && sortKey[next] != kEscape && sortKey[next] != kEnd && sortKey[next] != kBlank) ++next;
            out.append(sortKey.data() + i, next - i);
            i = next;
        } else {
            // A run of blanks: the byte after it (never the end, the
            // trailing ones are gone) says whether it sorts below or above.
            size_t next = i;
            while (sortKey[next] == kBlank) ++next;
            const bool below = static_cast<uint8_t>(sortKey[next]) < static_cast<uint8_t>(kBlank);
            for (; i < next; ++i) {
                if (below) {
                    out += kEscape;
                    out += '\x03';
                } else {
                    out += kBlank;
                }
            }
        }
    }
    out += kEnd;
}

void storedSortKeyOfValue(const BoundValue& value, bool nocase, uint32_t width, std::string& out) {
    if (value.type != ValueType::String) {
        sortKeyOfValue(value, nocase, width, out);  // a number's is kept as it is
        return;
    }
    // The padded key's blanks are the trailing ones the stored key drops, so
    // the value's bytes cut to the width stand for it. Upper-casing touches
    // letters alone, none of the bytes the stored key escapes or decides by
    // (the blank, the bytes below it), so it may come after the escapes.
    storedSortKey(ValueType::String, std::string_view(value.bytes).substr(0, width), out);
    if (nocase) upperInPlace(out.data(), out.size());
}

std::string storedSortKey(ValueType type, std::string_view sortKey) {
    std::string out;
    storedSortKey(type, sortKey, out);
    return out;
}

}  // namespace standin
