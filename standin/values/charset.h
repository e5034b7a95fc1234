// Texts as the host keeps them: bytes in the host's character set,
// blank-padded, with the host's own idea of upper case (the one `nocase`
// keys and the library's match test share).
//
// The character set is the process's: Windows-1252, as the form runtime this
// one stands in for keeps its texts, or UTF-8. It is chosen before any file
// opens and stays for every text, key and table the process reads; lengths
// and positions are bytes in both.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

constexpr char kBlank = ' ';

enum class Charset : uint8_t { Windows1252, Utf8 };

// The process's character set; Windows-1252 until one is chosen.
Charset processCharset();
void setProcessCharset(Charset charset);
// "windows-1252" or "utf-8", as a scenario and the command line name them.
const char* charsetName(Charset charset);
// The set a name names (letter case ignored; "utf8" and "cp1252" too).
std::optional<Charset> charsetNamed(std::string_view name);

// Windows-1252's upper case of one byte; bytes without a capital stay as
// they are.
uint8_t upperByte(uint8_t byte);
// Upper-cases `length` bytes in place, in the process's character set. In
// UTF-8 each well-formed character takes Unicode's simple upper-case mapping
// when that has as many bytes; every other sequence (a malformed byte, ß,
// the dotless ı whose capital is one byte shorter) stays as it is, so the
// length never changes.
void upperInPlace(char* text, size_t length);
void upperInPlace(char* text, size_t length, Charset charset);
std::string upperText(std::string_view text);

// The byte length of the character that starts at text[at]: 1 in
// Windows-1252, for ASCII and for any byte that does not start a well-formed
// UTF-8 sequence there.
size_t characterLength(std::string_view text, size_t at, Charset charset);
// Where the character that the byte text[at] belongs to starts: `at` itself
// in Windows-1252, for a byte that starts a character, and for one that
// continues no well-formed character reaching over it.
size_t characterStartAt(std::string_view text, size_t at, Charset charset);
// Is the text well-formed UTF-8 throughout?
bool isWellFormedUtf8(std::string_view text);
// Where a text cut to `length` bytes should end so as to keep whole
// characters: `length` in Windows-1252, or before a UTF-8 character the cut
// would split.
size_t wholeCharactersWithin(std::string_view text, size_t length, Charset charset);
// Where the character that ends just before text[at] starts: at - 1 in
// Windows-1252 and where the bytes before are not a well-formed character;
// 0 when at is 0.
size_t previousCharacterStart(std::string_view text, size_t at, Charset charset);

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
