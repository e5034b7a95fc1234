// Texts between UTF-8 and the host's character set, Windows-1252.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// Decodes the character at text[at] and moves `at` past it. Nothing, with
// `at` where it was, when the bytes there are no well-formed UTF-8 (a bad
// lead or continuation byte, cut short, an overlong form, a surrogate,
// past U+10FFFF); `at` must be within the text.
std::optional<char32_t> decodeUtf8(std::string_view text, size_t& at);

// A character's UTF-8 bytes, appended to `out` or on their own (the
// character must be a code point, not a surrogate).
void appendUtf8(std::string& out, char32_t character);
std::string utf8Of(char32_t character);

// Each character becomes its Windows-1252 byte, `?` when it has none.
// Nothing when `utf8` is not well-formed UTF-8.
std::optional<std::string> utf8ToWindows1252(std::string_view utf8);
// The same into `out`, reusing its storage; false (and `out` unspecified)
// when `utf8` is not well-formed.
bool utf8ToWindows1252(std::string_view utf8, std::string& out);

// The byte of one character; nothing when Windows-1252 has none.
std::optional<uint8_t> windows1252Byte(char32_t character);

// The character of one byte. The five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) give the C1 control of the same number.
char32_t windows1252Character(uint8_t byte);

// Each byte as its character in UTF-8.
std::string windows1252ToUtf8(std::string_view bytes);
// The same into `out`, reusing its storage.
void windows1252ToUtf8(std::string_view bytes, std::string& out);

// Text from elsewhere (a database), which may be anything: into `out`, each
// character as its Windows-1252 byte and `?` where it has none, a malformed
// byte as `?` too. The C1 controls of the five undefined bytes are those
// bytes again, so that whatever windows1252ToUtf8 wrote reads back as it was.
void utf8ToWindows1252Lossy(std::string_view utf8, std::string& out);

}  // namespace standin
