#include "engine/value_losses.h"

#include <algorithm>
#include <cmath>

#include "engine/line_error.h"
#include "standin/values/charset.h"
#include "standin/values/windows1252.h"

namespace engine {
namespace {

constexpr size_t kLongestShown = 60;  // bytes of a value a message shows

// A value as a message shows it: in double quotes, UTF-8 as it is, control
// bytes, `"` and `\` escaped, a long one cut with "...".
std::string shown(std::string_view utf8) {
    std::string out = "\"";
    size_t end = std::min(utf8.size(), kLongestShown);
    while (end < utf8.size() && end > 0 && (static_cast<uint8_t>(utf8[end]) & 0xC0) == 0x80) --end;  // whole characters
    for (size_t i = 0; i < end; ++i) {
        const auto byte = static_cast<uint8_t>(utf8[i]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == 0x7F) {
            static const char* const kHex = "0123456789abcdef";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out + (end < utf8.size() ? "\"..." : "\"");
}

// The characters of well-formed UTF-8 that have no Windows-1252 byte, each
// once, in UTF-8.
std::vector<std::string> withoutWindows1252(std::string_view utf8) {
    std::vector<std::string> missing;
    for (size_t i = 0; i < utf8.size();) {
        const size_t start = i;
        const auto character = standin::decodeUtf8(utf8, i);
        if (!character) {
            ++i;
            continue;
        }
        const std::string text(utf8.substr(start, i - start));
        if (!standin::windows1252Byte(*character) && std::find(missing.begin(), missing.end(), text) == missing.end()) {
            missing.push_back(text);
        }
    }
    return missing;
}

// Why the value is not stored as written, or nothing when it is.
std::string whatIsLost(std::string_view utf8, std::string_view converted, const BoundValue& field) {
    std::vector<std::string> reasons;
    // `?` is ASCII: more of them after the conversion means characters
    // Windows-1252 lacks.
    if (std::count(converted.begin(), converted.end(), '?') > std::count(utf8.begin(), utf8.end(), '?')) {
        std::string names;
        for (const std::string& character : withoutWindows1252(utf8)) names += (names.empty() ? "" : ", ") + character;
        reasons.push_back("no Windows-1252 character for " + names);
    }
    switch (field.type) {
        case standin::ValueType::String:
            // Blanks cut off the end lose nothing: an entry shows a text clipped.
            if (converted.size() > field.bytes.size() &&
                converted.find_first_not_of(' ', field.bytes.size()) != std::string_view::npos) {
                reasons.push_back("cut to the field's " + std::to_string(field.bytes.size()) + " bytes");
            }
            break;
        case standin::ValueType::Long:
        case standin::ValueType::Real: {
            if (standin::trimmed(converted).empty()) break;  // no value: 0
            if (!standin::isDecimalNumber(converted)) {
                reasons.push_back("no number");
            } else if (field.type == standin::ValueType::Long) {
                const double number = standin::parseDecimal(converted);
                if (number != std::trunc(number)) {
                    reasons.push_back("a long holds whole numbers");
                } else if (static_cast<double>(field.longValue) != number) {
                    reasons.push_back("beyond a long's range, -2147483648 to 2147483647");
                }
            }
            break;
        }
    }
    std::string joined;
    for (const std::string& reason : reasons) joined += (joined.empty() ? "" : "; ") + reason;
    return joined;
}

// What the field holds now, as a message shows it: its Windows-1252 bytes
// in UTF-8, or (`asBytes`) the bytes themselves, as a scenario writes them.
std::string storedText(const BoundValue& field, bool asBytes = false) {
    if (field.type != standin::ValueType::String) return field.text();
    std::string text = field.text();
    text.erase(text.find_last_not_of(' ') + 1);
    const bool utf8 = standin::processCharset() == standin::Charset::Utf8;
    return shown(asBytes || utf8 ? text : standin::windows1252ToUtf8(text));
}

}  // namespace

void ValueLosses::check(const std::string& path, int line, size_t dataRow, size_t column, const std::string& fieldName,
                        std::string_view utf8, std::string_view converted, const BoundValue& field) {
    // The common case costs a count and a comparison or two.
    const std::string lost = whatIsLost(utf8, converted, field);
    if (lost.empty()) return;
    const std::string where = "data row " + std::to_string(dataRow) + ", column " + std::to_string(column) + " (" +
                              fieldName + "): " + shown(utf8);
    say(path, line, where, storedText(field), lost);
}

void ValueLosses::checkWritten(const std::string& path, int line, size_t column, const std::string& fieldName,
                               std::string_view written, const BoundValue& field) {
    // No conversion: the line's bytes are the host's.
    const std::string lost = whatIsLost(written, written, field);
    if (lost.empty()) return;
    const std::string where = "record value " + std::to_string(column) + " (" + fieldName + "): " + shown(written);
    say(path, line, where, storedText(field, true), lost);
}

void ValueLosses::say(const std::string& path, int line, const std::string& where, const std::string& stored,
                      const std::string& lost) {
    if (strict_) {
        throw LineError(path, line,
                            where + " would be stored as " + stored + " (" + lost +
                                "); --strict takes only values stored as written");
    }
    ++count_;
    if (shown_.size() < kShownInFull) {
        shown_.push_back(path + ":" + std::to_string(line) + ": warning: " + where + " is stored as " + stored +
                         " (" + lost + ")");
        return;
    }
    if (moreByFile_.empty() || moreByFile_.back().first != path) moreByFile_.push_back({path, 0});
    ++moreByFile_.back().second;
}

std::vector<std::string> ValueLosses::warnings() const {
    std::vector<std::string> lines = shown_;
    for (const auto& [path, more] : moreByFile_) {
        lines.push_back(path + ": warning: " + std::to_string(more) + " more value" + (more == 1 ? "" : "s") +
                        " not stored as written");
    }
    return lines;
}

}  // namespace engine
