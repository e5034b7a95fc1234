// Texts as the host keeps them: bytes in Windows-1252, blank-padded, with the
// host's own idea of upper case (the one `nocase` keys and the library's
// match test share).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace standin {

constexpr char kBlank = ' ';

// The host's upper case of one byte; bytes without a capital stay as they are.
uint8_t upperByte(uint8_t byte);
// Upper-cases `length` bytes in place.
void upperInPlace(char* text, size_t length);
std::string upperText(std::string_view text);

// Without its trailing blanks (0x00 is not a blank). Inline: a keystroke
// clips a handful of texts, each mostly padding.
inline std::string_view clipped(std::string_view text) {
    // Skipped eight blanks at a time.
    constexpr uint64_t kEightBlanks = 0x2020202020202020u;
    size_t length = text.size();
    while (length >= 8) {
        uint64_t tail;
        std::memcpy(&tail, text.data() + length - 8, sizeof tail);
        if (tail != kEightBlanks) break;
        length -= 8;
    }
    while (length > 0 && text[length - 1] == kBlank) {
        --length;
    }
    return text.substr(0, length);
}
// Without its leading and trailing blanks.
std::string_view trimmed(std::string_view text);

// Bytewise unsigned, the shorter text padded with blanks: <0, 0, >0.
int compareBlankPadded(std::string_view a, std::string_view b);

}  // namespace standin
