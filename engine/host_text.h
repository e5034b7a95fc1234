// The runtime's texts as a person sees and types them, in the process's
// character set, for every front end: a character typed turned into its
// bytes, a text's bytes cut into the characters shown, and positions mapped
// between the runtime's bytes and what a front end counts (a terminal's
// cells, a QString's code units).
//
// In Windows-1252 a character is one byte and every map is the identity, so
// a front end shows and counts exactly as it did with one byte a cell. In
// UTF-8 a character is a well-formed sequence of one to four bytes; a byte
// that starts none (a text a database wrote badly) stands alone as a
// character of its own, shown as a replacement, so that every byte of a
// text is somewhere on the screen and a position always lands on one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/values/charset.h"

namespace engine {

// One character of a runtime text.
struct HostCharacter {
    char32_t code = 0;       // the character (in Windows-1252 an undefined byte gives its C1 control)
    size_t start = 0;        // its first byte, counted from 0
    size_t length = 1;       // its bytes
    bool malformed = false;  // a byte that is no character of the set: shown as a replacement
};

// The text's characters in the process's character set (or the one given).
std::vector<HostCharacter> hostCharacters(std::string_view bytes);
std::vector<HostCharacter> hostCharacters(std::string_view bytes, standin::Charset charset);

// A character's bytes in the process's character set; nothing when the set
// has none for it (Windows-1252 lacks most of Unicode; UTF-8 lacks only
// surrogates and what lies past U+10FFFF).
std::optional<std::string> hostBytes(char32_t character);
std::optional<std::string> hostBytes(char32_t character, standin::Charset charset);
// A whole text's bytes, `?` for each character the set lacks.
std::string hostBytesOf(std::u32string_view text);
std::string hostBytesOf(std::u32string_view text, standin::Charset charset);

// The text as Unicode (for a message, the clipboard, an application's
// QString): a malformed byte as U+FFFD.
std::u32string unicodeOf(std::string_view bytes);
std::string utf8Of(std::string_view bytes);

// Positions between a text's bytes and a front end's units, both counted
// from 0. Each character takes the units `unitsOf` says; past the text's
// end, a byte is a unit (the blanks the cursor stands after).
class HostPositions {
  public:
    HostPositions(std::string_view bytes, const std::function<size_t(const HostCharacter&)>& unitsOf);
    HostPositions(const std::vector<HostCharacter>& characters, size_t bytes,
                  const std::function<size_t(const HostCharacter&)>& unitsOf);

    // The units before the character that holds `byte` (a byte inside a
    // character counts as its start).
    size_t unitsBefore(size_t byte) const;
    // The units up to the end of the character that holds `byte`.
    size_t unitsThrough(size_t byte) const;
    // The first byte of the character whose units hold `unit` (a unit in
    // the middle of a character counts as its start).
    size_t byteAt(size_t unit) const;
    size_t units() const { return units_; }

  private:
    size_t characterHolding(size_t byte) const;

    std::vector<size_t> byteStarts_;  // each character's first byte
    std::vector<size_t> unitStarts_;  // and its first unit
    size_t bytes_ = 0;
    size_t units_ = 0;
};

}  // namespace engine
