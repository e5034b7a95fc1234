/*
 * Turns texts into displayable wide characters, one for each byte or character given, so that
 * unshowable ones become `?` and positions in the text still match.
 */
#include "sim/demo/screen_text.h"

#include "sim/windows1252.h"

namespace sim::demo {
namespace {

wchar_t shown(char32_t c, bool utf8) {
    // 0x80 to 0x9F are control codes too, which a terminal may obey instead of drawing.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return L'?';
    if (!utf8 && c > 0x7E) return L'?';
    return static_cast<wchar_t>(c);
}

}  // namespace

std::wstring screenText(std::string_view bytes, bool utf8) {
    std::wstring out;
    out.reserve(bytes.size());
    for (char byte : bytes) out += shown(windows1252Character(static_cast<uint8_t>(byte)), utf8);
    return out;
}

std::wstring screenMessage(std::wstring_view message, bool utf8) {
    std::wstring out;
    out.reserve(message.size());
    for (wchar_t c : message) out += shown(static_cast<char32_t>(c), utf8);
    return out;
}

}  // namespace sim::demo
