// The words of one scenario line: bare words and quoted texts, and the
// number forms a bare word can take.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Word {
    bool quoted = false;
    std::string text;  // a quoted text's bytes with escapes resolved; a bare word as written

    bool operator==(const Word&) const = default;
};

// A line that does not split into words (an unterminated quote, a bad escape).
class WordError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Splits a line at blanks and tabs. A word that starts with `"` runs to the
// matching `"` and must be followed by a blank, a tab or the end of the line.
std::vector<Word> splitWords(std::string_view line);

// A bare word read as a number: decimal with an optional `-`, or `0x` and
// hex digits. Nothing when the word is no number or does not fit 64 bits.
std::optional<int64_t> parseNumber(std::string_view word);

// Letters, digits and `_`, starting with a letter.
bool isName(std::string_view word);

// Words as a message lists them: "a", "a or b", "a, b or c".
std::string joinedWithOr(const std::vector<std::string>& words);

}  // namespace sim
