#include "standin/values/charset.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace standin {
namespace {

constexpr std::array<uint8_t, 256> makeUpperTable() {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[b] = static_cast<uint8_t>(b);
    }
    for (int b = 'a'; b <= 'z'; ++b) {
        table[b] = static_cast<uint8_t>(b - 0x20);
    }
    // Accented small letters sit 0x20 above their capitals, except the
    // division sign at 0xF7 (its slot holds the multiplication sign above
    // 0xD7) and y-diaeresis at 0xFF, whose capital lives at 0x9F. Leaving
    // 0xFF alone also keeps a text of 0xFF bytes the highest in every key.
    for (int b = 0xE0; b <= 0xFE; ++b) {
        if (b != 0xF7) {
            table[b] = static_cast<uint8_t>(b - 0x20);
        }
    }
    table[0x9A] = 0x8A;  // s caron
    table[0x9C] = 0x8C;  // oe
    table[0x9E] = 0x8E;  // z caron
    return table;
}

constexpr std::array<uint8_t, 256> kUpper = makeUpperTable();

}  // namespace

uint8_t upperByte(uint8_t byte) { return kUpper[byte]; }

void upperInPlace(char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>(kUpper[static_cast<uint8_t>(text[i])]);
    }
}

std::string upperText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(kUpper[static_cast<uint8_t>(c)]);
    }
    return out;
}

std::string_view trimmed(std::string_view text) {
    text = clipped(text);
    size_t begin = text.find_first_not_of(kBlank);
    return begin == std::string_view::npos ? text.substr(0, 0) : text.substr(begin);
}

int compareBlankPadded(std::string_view a, std::string_view b) {
    const size_t length = std::max(a.size(), b.size());
    for (size_t i = 0; i < length; ++i) {
        const uint8_t x = i < a.size() ? static_cast<uint8_t>(a[i]) : uint8_t{kBlank};
        const uint8_t y = i < b.size() ? static_cast<uint8_t>(b[i]) : uint8_t{kBlank};
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

}  // namespace standin
