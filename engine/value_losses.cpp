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
// bytes, `"` and `\` escaped. A long one shows 60 bytes of it, "..." where
// it goes on: those from `from` (a character's start) on, so that the part
// that changed is in sight.
std::string shown(std::string_view utf8, size_t from = 0) {
    from = std::min(from, utf8.size());
    size_t end = std::min(utf8.size(), from + kLongestShown);
    while (end < utf8.size() && end > from && (static_cast<uint8_t>(utf8[end]) & 0xC0) == 0x80) --end;  // whole characters
    std::string out = from > 0 ? "...\"" : "\"";
    for (size_t i = from; i < end; ++i) {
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

// The byte where the `index`th character (from 0) of UTF-8 text starts.
size_t characterStart(std::string_view utf8, size_t index) {
    size_t at = 0;
    for (size_t seen = 0; at < utf8.size(); ++at) {
        if ((static_cast<uint8_t>(utf8[at]) & 0xC0) == 0x80) continue;
        if (seen++ == index) return at;
    }
    return utf8.size();
}

// How many characters of a long value a message shows before the one that
// changed.
constexpr size_t kShownBefore = 20;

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

// Why the value is not stored as written (empty when it is), whether its
// field's type does not fit it, and the first character that changed.
struct Loss {
    std::string reasons;
    bool misfit = false;
    size_t changed = 0;  // a character's index, from 0
};

Loss whatIsLost(std::string_view utf8, std::string_view converted, const BoundValue& field) {
    std::vector<std::string> reasons;
    Loss loss;
    loss.changed = std::string_view::npos;
    // `?` is ASCII: more of them after the conversion means characters
    // Windows-1252 lacks.
    if (std::count(converted.begin(), converted.end(), '?') > std::count(utf8.begin(), utf8.end(), '?')) {
        std::string names;
        for (const std::string& character : withoutWindows1252(utf8)) names += (names.empty() ? "" : ", ") + character;
        reasons.push_back("no Windows-1252 character for " + names);
        size_t index = 0;
        for (size_t i = 0; i < utf8.size(); ++index) {
            const auto character = standin::decodeUtf8(utf8, i);
            if (!character) {
                ++i;
                continue;
            }
            if (!standin::windows1252Byte(*character)) {
                loss.changed = std::min(loss.changed, index);
                break;
            }
        }
    }
    switch (field.type) {
        case standin::ValueType::String:
            // Blanks cut off the end lose nothing: an entry shows a text clipped.
            if (converted.size() > field.bytes.size() &&
                converted.find_first_not_of(' ', field.bytes.size()) != std::string_view::npos) {
                reasons.push_back("cut to the field's " + std::to_string(field.bytes.size()) + " bytes");
                loss.misfit = true;
                // A character a byte: the cut is at the field's width.
                loss.changed = std::min(loss.changed, static_cast<size_t>(field.bytes.size()));
            }
            break;
        case standin::ValueType::Long:
        case standin::ValueType::Real: {
            if (standin::trimmed(converted).empty()) break;  // no value: 0
            if (!standin::isDecimalNumber(converted)) {
                reasons.push_back("no number");
                loss.misfit = true;
            } else if (field.type == standin::ValueType::Long) {
                const double number = standin::parseDecimal(converted);
                if (number != std::trunc(number)) {
                    reasons.push_back("a long holds whole numbers");
                    loss.misfit = true;
                } else if (static_cast<double>(field.longValue) != number) {
                    reasons.push_back("beyond a long's range, -2147483648 to 2147483647");
                    loss.misfit = true;
                }
            }
            loss.changed = 0;
            break;
        }
    }
    for (const std::string& reason : reasons) loss.reasons += (loss.reasons.empty() ? "" : "; ") + reason;
    if (loss.changed == std::string_view::npos) loss.changed = 0;
    return loss;
}

// What the field holds now, as a message shows it: its Windows-1252 bytes
// in UTF-8, or (`asBytes`) the bytes themselves, as a scenario writes them;
// a long one from a few characters before `changed`.
std::string storedText(const BoundValue& field, size_t changed, bool asBytes = false) {
    if (field.type != standin::ValueType::String) return field.text();
    std::string text = field.text();
    text.erase(text.find_last_not_of(' ') + 1);
    const bool utf8 = standin::processCharset() == standin::Charset::Utf8;
    const std::string shownText = asBytes || utf8 ? text : standin::windows1252ToUtf8(text);
    const size_t from = shownText.size() > kLongestShown && changed > kShownBefore
                            ? (asBytes ? changed - kShownBefore : characterStart(shownText, changed - kShownBefore))
                            : 0;
    return shown(shownText, from);
}

// Where a long value is shown from, so that its changed character shows.
size_t shownFrom(std::string_view text, size_t changed, bool asBytes) {
    if (text.size() <= kLongestShown || changed <= kShownBefore) return 0;
    return asBytes ? changed - kShownBefore : characterStart(text, changed - kShownBefore);
}

}  // namespace

void ValueLosses::check(const std::string& path, int line, size_t dataRow, size_t column, const std::string& fieldName,
                        std::string_view utf8, std::string_view converted, const BoundValue& field) {
    // The common case costs a count and a comparison or two.
    const Loss lost = whatIsLost(utf8, converted, field);
    if (lost.reasons.empty()) return;
    const std::string where = "data row " + std::to_string(dataRow) + ", column " + std::to_string(column) + " (" +
                              fieldName + "): " + shown(utf8, shownFrom(utf8, lost.changed, false));
    say(path, line, where, storedText(field, lost.changed), lost.reasons, lost.misfit);
}

void ValueLosses::checkWritten(const std::string& path, int line, size_t column, const std::string& fieldName,
                               std::string_view written, const BoundValue& field) {
    // No conversion: the line's bytes are the host's.
    const Loss lost = whatIsLost(written, written, field);
    if (lost.reasons.empty()) return;
    const std::string where = "record value " + std::to_string(column) + " (" + fieldName + "): " +
                              shown(written, shownFrom(written, lost.changed, true));
    say(path, line, where, storedText(field, lost.changed, true), lost.reasons, lost.misfit);
}

void ValueLosses::say(const std::string& path, int line, const std::string& where, const std::string& stored,
                      const std::string& lost, bool misfit) {
    if (misfit && refuseMisfits_ && !strict_) {
        throw LineError(path, line,
                        where + " does not fit its field: it would be stored as " + stored + " (" + lost +
                            "); nothing was made (--lossy stores such values so, with a warning)");
    }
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
