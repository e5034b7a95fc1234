/*
 * Measures, compares, reads and converts blank-padded texts in buffers the caller supplies.
 * Clipping trailing blanks is the shared base: the blank test, the comparison and the number
 * parser rest on it. Bound values are reached through the host's text call, which reports the full
 * length even when the copy was cut.
 */
#include "lookup/fixed_text.h"

#include <limits>

namespace lookup {

size_t clippedLength(const char* text, size_t length) {
    // The texts are mostly padding: skip it 32, then eight blanks at a time.
    constexpr uint64_t kEightBlanks = 0x2020202020202020u;
    while (length >= 32) {
        uint64_t tail[4];
        // Copying through memcpy lets the block start at an unaligned address.
        std::memcpy(tail, text + length - 32, sizeof tail);
        if (((tail[0] ^ kEightBlanks) | (tail[1] ^ kEightBlanks) | (tail[2] ^ kEightBlanks) |
             (tail[3] ^ kEightBlanks)) != 0) {
            // The narrower loops finish from here: "AB" plus 38 blanks goes from 40 to 8, then
            // byte by byte to 2.
            break;
        }
        length -= 32;
    }
    while (length >= 8) {
        uint64_t tail;
        std::memcpy(&tail, text + length - 8, sizeof tail);
        if (tail != kEightBlanks) break;
        length -= 8;
    }
    while (length > 0 && text[length - 1] == kBlank) --length;
    return length;
}

bool isBlank(const char* text, size_t length) { return clippedLength(text, length) == 0; }

bool textsEqual(const char* a, size_t aLength, const char* b, size_t bLength) {
    const size_t common = aLength < bLength ? aLength : bLength;
    if (std::memcmp(a, b, common) != 0) return false;
    if (aLength > common) return isBlank(a + common, aLength - common);
    return isBlank(b + common, bLength - common);
}

uint32_t readText(const BoundValue* value, char* out, uint32_t length) {
    const uint32_t full = ClaUfoText(value, out, length);
    // A value longer than the buffer was cut by the host and leaves nothing to pad.
    if (full < length) std::memset(out + full, kBlank, length - full);
    return full;
}

uint32_t textLength(const BoundValue* value) {
    char unused = 0;
    return ClaUfoText(value, &unused, 0);
}

int64_t parseDecimalInteger(const char* text, size_t length) {
    size_t i = 0;
    while (i < length && text[i] == kBlank) ++i;
    length = i + clippedLength(text + i, length - i);
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == length) return 0;
    // Accumulate negatively so that the lowest value is reachable too.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    bool saturated = false;
    for (; i < length; ++i) {
        const char c = text[i];
        // Still checked after saturation, so a stray character makes even an overlong number 0.
        if (c < '0' || c > '9') return 0;
        const int digit = c - '0';
        // Division truncates toward zero, so at -922337203685477580 a digit 8 still fits, giving
        // the lowest value, while 9 saturates.
        if (!saturated && value < (lowest + digit) / 10) saturated = true;
        if (!saturated) value = value * 10 - digit;
    }
    if (saturated) return negative ? lowest : std::numeric_limits<int64_t>::max();
    if (negative) return value;
    return value == lowest ? std::numeric_limits<int64_t>::max() : -value;
}

size_t formatDecimal(int64_t value, char* out) {
    char digits[20];
    size_t count = 0;
    // Work on the negative side so that the lowest value needs no special case.
    int64_t rest = value < 0 ? value : -value;
    do {
        // The remainder is zero or negative here: -42 yields '2', then '4', reversed below.
        digits[count++] = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    size_t length = 0;
    if (value < 0) out[length++] = '-';
    while (count > 0) out[length++] = digits[--count];
    return length;
}

}  // namespace lookup
