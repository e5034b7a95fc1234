/*
 * Writes field values into fixed-width record bytes and orders those bytes without building values
 * from them. orderPrefix condenses a value into a 64-bit number that sorts like the value;
 * compareStored and compareStoredWithSortKey work on the bytes themselves. They have to agree on
 * case and on number order, or an index sorted with one would be searched wrongly with another.
 * Case goes by whole characters under UTF-8 and by a byte table otherwise.
 */
#include "standin/keyed/record_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "standin/values/charset.h"

namespace standin {
namespace {

// Copies the bytes out because a field may start at any offset in a record, where reading a number
// in place could be misaligned.
template <typename T>
T load(const char* in) {
    T value;
    std::memcpy(&value, in, sizeof value);
    return value;
}

// A total order, which sorting needs: NaN below every number.
int compareReals(double a, double b) {
    const bool nanA = std::isnan(a);
    const bool nanB = std::isnan(b);
    // Without this branch a NaN would compare equal to every number, since both < and > are false
    // for it, and std::sort needs a consistent order.
    if (nanA || nanB) {
        return nanA == nanB ? 0 : nanA ? -1 : 1;
    }
    return a < b ? -1 : a > b ? 1 : 0;
}

// A copy of the character set's upper case close at hand: sorting a big
// nocase key looks it up for every byte compared.
const std::array<uint8_t, 256>& upperTable() {
    // Filled on the first call and kept for the life of the process.
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            t[b] = upperByte(static_cast<uint8_t>(b));
        }
        return t;
    }();
    return table;
}

// A stored text upper-cased by UTF-8's capitals, which go by whole
// characters and so cannot be looked up a byte at a time. Most keys are
// short: they are upper-cased on the stack.
class Utf8Capitals {
  public:
    Utf8Capitals(const char* text, uint32_t width) {
        // A width of 256 still fits on the stack; 257 goes to the string.
        if (width > sizeof onStack_) {
            large_.resize(width);
            bytes_ = large_.data();
        }
        std::memcpy(bytes_, text, width);
        upperInPlace(bytes_, width, Charset::Utf8);
    }
    Utf8Capitals(const Utf8Capitals&) = delete;  // bytes_ may point into itself
    Utf8Capitals& operator=(const Utf8Capitals&) = delete;
    const char* bytes() const { return bytes_; }

  private:
    char onStack_[256];
    std::string large_;
    char* bytes_ = onStack_;
};

int ordered(int memcmpResult) { return memcmpResult < 0 ? -1 : memcmpResult > 0 ? 1 : 0; }

int compareNocaseUtf8(const char* a, const char* b, uint32_t width) {
    // Both temporaries live until the whole expression ends, so their bytes are still there while
    // memcmp reads them.
    return ordered(std::memcmp(Utf8Capitals(a, width).bytes(), Utf8Capitals(b, width).bytes(), width));
}

int compareNocase(const char* a, const char* b, uint32_t width) {
    if (processCharset() == Charset::Utf8) return compareNocaseUtf8(a, b, width);
    const auto& upper = upperTable();
    for (uint32_t i = 0; i < width; ++i) {
        const uint8_t x = upper[static_cast<uint8_t>(a[i])];
        const uint8_t y = upper[static_cast<uint8_t>(b[i])];
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

}  // namespace

uint32_t storedWidth(const BoundValue& value) {
    switch (value.type) {
        case ValueType::String:
            return static_cast<uint32_t>(value.bytes.size());
        case ValueType::Long:
            return sizeof(int32_t);
        case ValueType::Real:
            return sizeof(double);
    }
    return 0;
}

void encodeField(const BoundValue& value, char* out, uint32_t width) {
    switch (value.type) {
        case ValueType::String: {
            // With width 5, a 3-byte value gets two blanks after it and a 7-byte value keeps its
            // first 5 bytes, so the slot is filled either way.
            const uint32_t kept = std::min<uint32_t>(width, static_cast<uint32_t>(value.bytes.size()));
            std::memcpy(out, value.bytes.data(), kept);
            std::memset(out + kept, kBlank, width - kept);
            break;
        }
        // Numbers ignore `width` and write their own size: the slot must have 4 bytes for a long,
        // 8 for a real.
        case ValueType::Long:
            std::memcpy(out, &value.longValue, sizeof value.longValue);
            break;
        case ValueType::Real:
            std::memcpy(out, &value.realValue, sizeof value.realValue);
            break;
    }
}

int compareStored(ValueType type, bool nocase, const char* a, const char* b, uint32_t width) {
    switch (type) {
        case ValueType::String: {
            if (nocase) {
                return compareNocase(a, b, width);
            }
            const int c = std::memcmp(a, b, width);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        case ValueType::Long: {
            const int32_t x = load<int32_t>(a);
            const int32_t y = load<int32_t>(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        case ValueType::Real:
            return compareReals(load<double>(a), load<double>(b));
    }
    return 0;
}

// Only the stored side is upper-cased here; for a nocase key the sort key must come in upper case
// already.
int compareStoredWithSortKey(bool nocase, const char* stored, const char* sortKey, uint32_t width) {
    if (!nocase) {
        const int c = std::memcmp(stored, sortKey, width);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (processCharset() == Charset::Utf8) return ordered(std::memcmp(Utf8Capitals(stored, width).bytes(), sortKey, width));
    const auto& upper = upperTable();
    for (uint32_t i = 0; i < width; ++i) {
        const uint8_t x = upper[static_cast<uint8_t>(stored[i])];
        const uint8_t y = static_cast<uint8_t>(sortKey[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

uint64_t orderPrefix(ValueType type, bool nocase, const char* field, uint32_t width) {
    switch (type) {
        case ValueType::String: {
            if (nocase && processCharset() == Charset::Utf8) {
                // The capitals of the characters that begin within the
                // first eight bytes: a character has at most four.
                char head[kPrefixBytes + 3] = {};
                const uint32_t taken = std::min<uint32_t>(width, sizeof head);
                std::memcpy(head, field, taken);
                upperInPlace(head, taken, Charset::Utf8);
                return orderPrefix(type, false, head, std::min<uint32_t>(width, kPrefixBytes));
            }
            const auto& upper = upperTable();
            uint64_t prefix = 0;
            // The first byte lands highest, so comparing the numbers compares the bytes in order:
            // "AB" of width 2 gives 0x4142000000000000, with zeros for the bytes past the width.
            for (uint32_t i = 0; i < kPrefixBytes; ++i) {
                uint8_t byte = 0;
                if (i < width) {
                    byte = static_cast<uint8_t>(field[i]);
                    byte = nocase ? upper[byte] : byte;
                }
                prefix = prefix << 8 | byte;
            }
            return prefix;
        }
        case ValueType::Long:  // its sort key's four bytes, first
            // Flipping the sign bit puts negatives below positives as unsigned numbers: -1 becomes
            // 0x7FFFFFFF and 0 becomes 0x80000000.
            return uint64_t{static_cast<uint32_t>(load<int32_t>(field)) ^ 0x80000000u} << 32;
        case ValueType::Real: {
            double value = load<double>(field);
            if (std::isnan(value)) {
                return 0;  // below -infinity, as compareReals has it
            }
            if (value == 0.0) {
                value = 0.0;  // -0 and +0 are one key value
            }
            const uint64_t bits = std::bit_cast<uint64_t>(value);
            // Negatives have all bits inverted, so a larger magnitude sorts lower; the others get
            // the top bit, which lifts them above every negative. So -2.0 gives
            // 0x3FFFFFFFFFFFFFFF, -1.0 gives 0x400FFFFFFFFFFFFF and 1.0 gives 0xBFF0000000000000.
            return bits >> 63 ? ~bits : bits | uint64_t{1} << 63;
        }
    }
    return 0;
}

}  // namespace standin
