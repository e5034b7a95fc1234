#include "standin/values/windows1252.h"

#include <cstdint>

namespace standin {
namespace {

// The characters of bytes 0x80-0x9F; 0 where Windows-1252 leaves the byte
// undefined. Every other byte is the character of the same number.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};


// How many bytes at the start are ASCII, the same in both character sets:
// most texts are all of it, and are copied as they are.
size_t asciiPrefix(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && static_cast<uint8_t>(text[i]) < 0x80) ++i;
    return i;
}

}  // namespace

void appendUtf8(std::string& out, char32_t c) {
    auto put = [&](uint32_t bits) { out += static_cast<char>(bits); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

std::string utf8Of(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

std::optional<char32_t> decodeUtf8(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t lead = byte(i);
    int extra = 0;
    char32_t c = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, lowest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (i + extra >= text.size()) return std::nullopt;  // cut short
    for (int k = 1; k <= extra; ++k) {
        uint8_t next = byte(i + k);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    i += extra + 1;
    return c;
}

std::optional<uint8_t> windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<uint8_t>(c);
    // U+0080-U+009F have no byte: those bytes stand for the characters above.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == c) return static_cast<uint8_t>(0x80 + i);
    }
    return std::nullopt;
}

char32_t windows1252Character(uint8_t byte) {
    if (byte < 0x80 || byte >= 0xA0) return byte;
    char32_t c = kHighControls[byte - 0x80];
    return c != 0 ? c : byte;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    windows1252ToUtf8(bytes, out);
    return out;
}

std::optional<std::string> utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    if (!utf8ToWindows1252(utf8, out)) return std::nullopt;
    return out;
}

bool utf8ToWindows1252(std::string_view utf8, std::string& out) {
    size_t i = asciiPrefix(utf8);
    out.assign(utf8.substr(0, i));
    while (i < utf8.size()) {
        auto c = decodeUtf8(utf8, i);
        if (!c) return false;
        out += static_cast<char>(windows1252Byte(*c).value_or('?'));
    }
    return true;
}

void utf8ToWindows1252Lossy(std::string_view utf8, std::string& out) {
    size_t i = asciiPrefix(utf8);
    out.assign(utf8.substr(0, i));
    while (i < utf8.size()) {
        if (static_cast<uint8_t>(utf8[i]) < 0x80) {
            out += utf8[i++];
            continue;
        }
        auto c = decodeUtf8(utf8, i);
        if (!c) {
            ++i;  // a malformed byte stands for a character that is not there
            out += '?';
            continue;
        }
        // The C1 controls that stand for the five undefined bytes (as
        // windows1252ToUtf8 writes them) read back as those bytes.
        const bool undefinedByte = *c >= 0x80 && *c <= 0x9F && kHighControls[*c - 0x80] == 0;
        out += static_cast<char>(undefinedByte ? static_cast<uint8_t>(*c) : windows1252Byte(*c).value_or('?'));
    }
}

void windows1252ToUtf8(std::string_view bytes, std::string& out) {
    const size_t ascii = asciiPrefix(bytes);
    out.assign(bytes.substr(0, ascii));
    for (char byte : bytes.substr(ascii)) appendUtf8(out, windows1252Character(static_cast<uint8_t>(byte)));
}

}  // namespace standin
