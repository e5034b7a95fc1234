#include "standin/values/charset.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace standin {
namespace {

Charset gProcessCharset = Charset::Windows1252;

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

namespace {

// The capitals of the two-byte characters (U+0080 to U+07FF), Greek,
// Cyrillic and the accented Latin letters among them, taken from ICU once: a
// nocase key upper-cases every value it orders. 0 where the capital has
// another length or there is none.
const std::array<uint16_t, 0x800>& twoByteCapitals() {
    static const std::array<uint16_t, 0x800> table = [] {
        std::array<uint16_t, 0x800> t{};
        for (UChar32 c = 0x80; c < 0x800; ++c) {
            const UChar32 upper = u_toupper(c);
            if (upper != c && upper >= 0x80 && upper < 0x800) t[static_cast<size_t>(c)] = static_cast<uint16_t>(upper);
        }
        return t;
    }();
    return table;
}

void upperUtf8(char* text, size_t length) {
    const auto& capitals = twoByteCapitals();
    auto* bytes = reinterpret_cast<uint8_t*>(text);
    const auto n = static_cast<int32_t>(length);
    int32_t i = 0;
    while (i < n) {
        const uint8_t lead = bytes[i];
        if (lead < 0x80) {
            if (lead >= 'a' && lead <= 'z') text[i] = static_cast<char>(lead - 0x20);
            ++i;
            continue;
        }
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, n, c);
        if (c < 0) continue;  // malformed: left alone, one byte or the bad run
        const int32_t width = i - start;
        if (width == 2) {
            const uint16_t upper = capitals[static_cast<size_t>(c)];
            if (upper != 0) {
                text[start] = static_cast<char>(0xC0 | (upper >> 6));
                text[start + 1] = static_cast<char>(0x80 | (upper & 0x3F));
            }
            continue;
        }
        const UChar32 upper = u_toupper(c);
        if (upper == c || U8_LENGTH(upper) != width) continue;
        int32_t at = start;
        bool failed = false;
        U8_APPEND(bytes, at, i, upper, failed);
        (void)failed;  // the same length fits where the character was
    }
}

}  // namespace

Charset processCharset() { return gProcessCharset; }
void setProcessCharset(Charset charset) { gProcessCharset = charset; }

const char* charsetName(Charset charset) { return charset == Charset::Utf8 ? "utf-8" : "windows-1252"; }

std::optional<Charset> charsetNamed(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
    if (lower == "utf-8" || lower == "utf8") return Charset::Utf8;
    if (lower == "windows-1252" || lower == "cp1252") return Charset::Windows1252;
    return std::nullopt;
}

namespace {

void upperWindows1252(char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>(kUpper[static_cast<uint8_t>(text[i])]);
    }
}

}  // namespace

void upperInPlace(char* text, size_t length, Charset charset) {
    if (charset == Charset::Utf8) {
        upperUtf8(text, length);
    } else {
        upperWindows1252(text, length);
    }
}

void upperInPlace(char* text, size_t length) { upperInPlace(text, length, gProcessCharset); }

std::string upperText(std::string_view text) {
    std::string out(text);
    upperInPlace(out.data(), out.size());
    return out;
}

size_t characterLength(std::string_view text, size_t at, Charset charset) {
    if (charset != Charset::Utf8 || at >= text.size() || static_cast<uint8_t>(text[at]) < 0x80) return 1;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto i = static_cast<int32_t>(at);
    UChar32 c;
    U8_NEXT(bytes, i, static_cast<int32_t>(text.size()), c);
    return c < 0 ? 1 : static_cast<size_t>(i) - at;
}

bool isWellFormedUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < n;) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(bytes, i, n, c);
        if (c < 0) return false;
    }
    return true;
}

size_t characterStartAt(std::string_view text, size_t at, Charset charset) {
    if (charset != Charset::Utf8 || at >= text.size()) return at;
    // The lead byte at most three continuation bytes back, when its
    // character reaches over the byte.
    size_t start = at;
    while (start > 0 && at - start < 3 && (static_cast<uint8_t>(text[start]) & 0xC0) == 0x80) --start;
    return start < at && characterLength(text, start, Charset::Utf8) > at - start ? start : at;
}

size_t wholeCharactersWithin(std::string_view text, size_t length, Charset charset) {
    // The cut splits a character when the byte after it belongs to one that
    // starts before it.
    return length >= text.size() ? length : characterStartAt(text, length, charset);
}

size_t previousCharacterStart(std::string_view text, size_t at, Charset charset) {
    if (at == 0) return 0;
    if (at > text.size()) return at - 1;
    if (charset != Charset::Utf8 || static_cast<uint8_t>(text[at - 1]) < 0x80) return at - 1;
    // At most three continuation bytes back, then the character must run
    // exactly to `at`.
    for (size_t back = 2; back <= 4 && back <= at; ++back) {
        const size_t start = at - back;
        if ((static_cast<uint8_t>(text[start]) & 0xC0) == 0x80) continue;
        return characterLength(text, start, Charset::Utf8) == back ? start : at - 1;
    }
    return at - 1;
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
