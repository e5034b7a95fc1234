/*
 * Cuts a line into words and decides what a single word can be. splitWords walks the line with one
 * index, which readQuoted shares and moves past each closing quote. A word keeps a flag saying
 * whether it was quoted, since its text no longer shows that once the quotes and escapes are gone.
 * parseNumber and isName then judge the text of one word and report a bad one through their
 * result, while malformed quoting throws a WordError that knows nothing of line numbers.
 */
#include "sim/scenario/scenario_words.h"

#include <charconv>

namespace sim {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // -1 can't be mistaken for a digit, so the caller also uses it where the line ends too early.
    return -1;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the quoted text that starts at line[i] (the opening quote); leaves i
// after the closing quote.
Word readQuoted(std::string_view line, size_t& i) {
    Word word{true, {}};
    ++i;
    while (true) {
        if (i >= line.size()) throw WordError("unterminated quoted text");
        char c = line[i];
        if (c == '"') {
            ++i;
            return word;
        }
        if (c != '\\') {
            word.text += c;
            ++i;
            continue;
        }
        if (i + 1 >= line.size()) throw WordError("unterminated quoted text");
        char e = line[i + 1];
        if (e == '"' || e == '\\') {
            word.text += e;
            i += 2;
        } else if (e == 'x') {
            // Each position is checked against the end of the line on its own, so a line that
            // breaks off after `\x` or after one digit gives the message below instead of a read
            // past the end.
            int high = i + 2 < line.size() ? hexDigit(line[i + 2]) : -1;
            int low = i + 3 < line.size() ? hexDigit(line[i + 3]) : -1;
            if (high < 0 || low < 0) throw WordError("\\x must be followed by two hex digits");
            // `\x41` gives 4 * 16 + 1 = 65, the byte `A`. Two digits reach 255, so any byte can be
            // written, including ones that are not valid text in the scenario's character set.
            word.text += static_cast<char>(high * 16 + low);
            i += 4;
        } else {
            // Only three escapes exist; anything else is a typo worth reporting
            // rather than a backslash silently kept.
            throw WordError(std::string("unknown escape \\") + e);
        }
    }
}

}  // namespace

std::vector<Word> splitWords(std::string_view line) {
    std::vector<Word> words;
    size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size()) return words;
        if (line[i] == '"') {
            words.push_back(readQuoted(line, i));
            // Refuses `"a"b`, which could otherwise pass for two words. A quote inside a bare word
            // has no such meaning: `a"b` is one word.
            if (i < line.size() && !isBlank(line[i])) {
                throw WordError("a quoted text must be followed by a blank");
            }
        } else {
            size_t start = i;
            while (i < line.size() && !isBlank(line[i])) ++i;
            words.push_back(Word{false, std::string(line.substr(start, i - start))});
        }
    }
}

std::optional<int64_t> parseNumber(std::string_view word) {
    const char* first = word.data();
    const char* last = word.data() + word.size();
    int64_t value = 0;
    // Hexadecimal needs a lower-case `0x` and at least one digit; a bare `0x` falls through and
    // fails on the `x`. It takes no sign, and values above INT64_MAX are refused rather than
    // turned negative.
    if (word.size() > 2 && word[0] == '0' && word[1] == 'x') {
        uint64_t unsignedValue = 0;
        auto [end, error] = std::from_chars(first + 2, last, unsignedValue, 16);
        if (error != std::errc() || end != last || unsignedValue > INT64_MAX) return std::nullopt;
        return static_cast<int64_t>(unsignedValue);
    }
    size_t digitsFrom = word.starts_with('-') ? 1 : 0;
    // Refuses the empty word and a lone `-`, which the parser uses for an omitted argument.
    if (word.size() == digitsFrom) return std::nullopt;
    for (size_t k = digitsFrom; k < word.size(); ++k) {
        if (!isDigit(word[k])) return std::nullopt;
    }
    // Reads from the start of the word, sign included, so the lowest int64_t fits.
    // 9223372036854775808 is one too many and gives nullopt.
    auto [end, error] = std::from_chars(first, last, value, 10);
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

bool isName(std::string_view word) {
    // The first character must be an ASCII letter, so a name can't be confused with a number or
    // with `-`: `a_1` is a name, `_a` and `1a` are not.
    if (word.empty() || !isLetter(word[0])) return false;
    for (char c : word) {
        if (!isLetter(c) && !isDigit(c) && c != '_') return false;
    }
    return true;
}

std::string joinedWithOr(const std::vector<std::string>& words) {
    std::string joined;
    for (size_t i = 0; i < words.size(); ++i) {
        // The first word gets no separator, the last gets " or " and those between get a comma: a,
        // b, c becomes "a, b or c". A single word stands alone, and an empty list gives an empty
        // string.
        joined += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    }
    return joined;
}

}  // namespace sim
