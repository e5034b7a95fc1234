#include "front/terminal/screen_text.h"

#include "standin/values/windows1252.h"

namespace front::terminal {
namespace {

wchar_t shown(char32_t c, bool utf8) {
    if (c == 0) return utf8 ? L'\u00B7' : L'.';
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return L'?';
    if (!utf8 && c > 0x7E) return L'?';
    return static_cast<wchar_t>(c);
}

}  // namespace

std::wstring screenText(std::string_view bytes, bool utf8) {
    std::wstring out;
    out.reserve(bytes.size());
    for (char byte : bytes) out += shown(standin::windows1252Character(static_cast<uint8_t>(byte)), utf8);
    return out;
}

std::vector<std::wstring> wrappedLines(std::wstring_view message, int width) {
    std::vector<std::wstring> lines;
    const size_t room = static_cast<size_t>(width < 1 ? 1 : width);
    size_t start = message.find_first_not_of(L' ');
    while (start != std::wstring_view::npos) {
        std::wstring_view rest = message.substr(start);
        size_t cut = rest.size();
        if (rest.size() > room) {
            const size_t blank = rest.rfind(L' ', room);
            cut = blank != std::wstring_view::npos && blank > 0 ? blank : room;
        }
        std::wstring_view line = rest.substr(0, cut);
        lines.emplace_back(line.substr(0, line.find_last_not_of(L' ') + 1));
        const size_t next = rest.find_first_not_of(L' ', cut);
        start = next == std::wstring_view::npos ? next : start + next;
    }
    return lines;
}

std::wstring screenMessage(std::wstring_view message, bool utf8) {
    std::wstring out;
    out.reserve(message.size());
    for (wchar_t c : message) out += shown(static_cast<char32_t>(c), utf8);
    return out;
}

}  // namespace front::terminal
