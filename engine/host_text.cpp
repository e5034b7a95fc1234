/*
 * Turns the runtime's bytes into characters and back in either character set, and maps byte
 * positions to the units a front end counts. hostCharacters does the cutting that unicodeOf and
 * HostPositions build on, while hostBytes goes the other way for one character. Overloads without
 * a charset ask for the process's set at each call, so the same bytes can be cut differently once
 * that set changes. HostPositions walks the characters once, into two parallel tables of starts,
 * and answers later questions by binary search.
 */
#include "engine/host_text.h"

#include <algorithm>

#include "standin/values/windows1252.h"

namespace engine {
namespace {

using standin::appendUtf8;

constexpr char32_t kReplacement = 0xFFFD;


}  // namespace

std::vector<HostCharacter> hostCharacters(std::string_view bytes) {
    return hostCharacters(bytes, standin::processCharset());
}

std::vector<HostCharacter> hostCharacters(std::string_view bytes, standin::Charset charset) {
    std::vector<HostCharacter> characters;
    characters.reserve(bytes.size());
    if (charset == standin::Charset::Windows1252) {
        for (size_t at = 0; at < bytes.size(); ++at) {
            characters.push_back({standin::windows1252Character(static_cast<uint8_t>(bytes[at])), at, 1, false});
        }
        return characters;
    }
    for (size_t at = 0; at < bytes.size();) {
        // A successful decode moves `at` past the sequence, so the length is the distance from
        // here. After a failed one the code reads the byte at `at` and steps over it alone, which
        // keeps the loop advancing.
        const size_t start = at;
        if (const std::optional<char32_t> c = standin::decodeUtf8(bytes, at)) {
            characters.push_back({*c, start, at - start, false});
        } else {
            characters.push_back({static_cast<uint8_t>(bytes[at]), start, 1, true});
            ++at;
        }
    }
    return characters;
}

std::optional<std::string> hostBytes(char32_t character) { return hostBytes(character, standin::processCharset()); }

std::optional<std::string> hostBytes(char32_t character, standin::Charset charset) {
    if (charset == standin::Charset::Windows1252) {
        const std::optional<uint8_t> byte = standin::windows1252Byte(character);
        if (!byte) return std::nullopt;
        return std::string(1, static_cast<char>(*byte));
    }
    // Surrogates and values past U+10FFFF are turned away here, because nothing checks the outcome
    // of appendUtf8 below.
    if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return std::nullopt;
    std::string bytes;
    appendUtf8(bytes, character);
    return bytes;
}

std::string hostBytesOf(std::u32string_view text) { return hostBytesOf(text, standin::processCharset()); }

std::string hostBytesOf(std::u32string_view text, standin::Charset charset) {
    std::string bytes;
    bytes.reserve(text.size());
    for (char32_t c : text) bytes += hostBytes(c, charset).value_or("?");
    return bytes;
}

std::u32string unicodeOf(std::string_view bytes) {
    std::u32string text;
    text.reserve(bytes.size());
    for (const HostCharacter& c : hostCharacters(bytes)) text += c.malformed ? kReplacement : c.code;
    return text;
}

std::string utf8Of(std::string_view bytes) {
    if (standin::processCharset() == standin::Charset::Windows1252) return standin::windows1252ToUtf8(bytes);
    // Well-formed text is copied unchanged. Otherwise each malformed byte grows to the three bytes
    // of U+FFFD: 41 FF becomes 41 EF BF BD.
    if (standin::isWellFormedUtf8(bytes)) return std::string(bytes);
    std::string out;
    for (char32_t c : unicodeOf(bytes)) appendUtf8(out, c);
    return out;
}

HostPositions::HostPositions(std::string_view bytes, const std::function<size_t(const HostCharacter&)>& unitsOf)
    : HostPositions(hostCharacters(bytes), bytes.size(), unitsOf) {}

HostPositions::HostPositions(const std::vector<HostCharacter>& characters, size_t bytes,
                             const std::function<size_t(const HostCharacter&)>& unitsOf)
    : bytes_(bytes) {
    byteStarts_.reserve(characters.size());
    unitStarts_.reserve(characters.size());
    for (const HostCharacter& c : characters) {
        byteStarts_.push_back(c.start);
        // The start is noted before the character's units are added: widths 1, 2, 1 give starts 0,
        // 1, 3 and a total of 4.
        unitStarts_.push_back(units_);
        units_ += unitsOf(c);
    }
}

// Needs a byte before the text's end, as both callers ensure first; with empty tables the
// subtraction would wrap around. For starts 0, 1, 4, byte 2 gives index 1.
size_t HostPositions::characterHolding(size_t byte) const {
    // The last character that starts at or before the byte.
    const auto after = std::upper_bound(byteStarts_.begin(), byteStarts_.end(), byte);
    return static_cast<size_t>(after - byteStarts_.begin()) - 1;
}

size_t HostPositions::unitsBefore(size_t byte) const {
    if (byte >= bytes_) return units_ + (byte - bytes_);
    return unitStarts_[characterHolding(byte)];
}

size_t HostPositions::unitsThrough(size_t byte) const {
    // Past the end the blank itself counts too, hence one more than unitsBefore gives.
    if (byte >= bytes_) return units_ + (byte - bytes_) + 1;
    const size_t i = characterHolding(byte);
    return i + 1 < unitStarts_.size() ? unitStarts_[i + 1] : units_;
}

size_t HostPositions::byteAt(size_t unit) const {
    if (unit >= units_) return bytes_ + (unit - units_);
    // A character of no units shares its start with the next one, and the search settles on the
    // last of them: for starts 0, 1, 1, unit 1 gives the third character.
    const auto after = std::upper_bound(unitStarts_.begin(), unitStarts_.end(), unit);
    return byteStarts_[static_cast<size_t>(after - unitStarts_.begin()) - 1];
}

}  // namespace engine
