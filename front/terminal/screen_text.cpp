/*
 * Turns host bytes into the wide characters and cell widths the terminal views draw. Bytes are
 * first split into host characters; shownCharacter then picks a picture and width for each, which
 * screenText joins into a string and screenLine keeps with a byte-to-cell map. fitCells and
 * wrappedLines then lay out text already in wide characters. Widths come from wcwidth, so the
 * locale must be set beforehand.
 */
#include "front/terminal/screen_text.h"

#include <cwchar>

namespace front::terminal {
namespace {

wchar_t shown(char32_t c, bool utf8) {
    if (c == 0) return utf8 ? L'\u00B7' : L'.';
    // Control codes would move the cursor or start an escape sequence if they reached the
    // terminal.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return L'?';
    if (!utf8 && c > 0x7E) return L'?';
    return static_cast<wchar_t>(c);
}

// The picture of a character of a host text and the cells it takes.
ScreenLine::Shown shownCharacter(const engine::HostCharacter& c, bool utf8) {
    if (c.malformed) return {L'?', 1, c.start};
    const wchar_t glyph = shown(c.code, utf8);
    // Windows-1252's characters all take one cell.
    if (glyph < 0x80 || standin::processCharset() == standin::Charset::Windows1252) return {glyph, 1, c.start};
    // No picture of its own in this locale, or none of any width (a
    // combining mark would fall onto the cell before it).
    const int cells = ::wcwidth(glyph);
    // wcwidth gives 0 for a combining mark and -1 for what the locale cannot print.
    if (cells < 1) return {L'?', 1, c.start};
    return {glyph, cells > 1 ? 2 : 1, c.start};
}

}  // namespace

std::wstring screenText(std::string_view bytes, bool utf8) {
    std::wstring out;
    out.reserve(bytes.size());
    for (const engine::HostCharacter& c : engine::hostCharacters(bytes)) out += shownCharacter(c, utf8).glyph;
    return out;
}

ScreenLine screenLine(std::string_view bytes, bool utf8) {
    const std::vector<engine::HostCharacter> characters = engine::hostCharacters(bytes);
    std::vector<ScreenLine::Shown> shownCharacters;
    shownCharacters.reserve(characters.size());
    for (const engine::HostCharacter& c : characters) shownCharacters.push_back(shownCharacter(c, utf8));
    size_t next = 0;
    // The measure ignores its argument and counts along with `next`, so it relies on being called
    // once per character, in order. The map is built before shownCharacters is moved away.
    engine::HostPositions cells(characters, bytes.size(),
                                [&](const engine::HostCharacter&) { return static_cast<size_t>(shownCharacters[next++].cells); });
    return {std::move(shownCharacters), std::move(cells)};
}

int glyphCells(wchar_t glyph) {
    if (glyph < 0x80 || standin::processCharset() == standin::Charset::Windows1252) return 1;
    return ::wcwidth(glyph) > 1 ? 2 : 1;
}

std::wstring fitCells(std::wstring_view line, size_t cells) {
    std::wstring out;
    size_t used = 0;
    for (wchar_t glyph : line) {
        const auto width = static_cast<size_t>(glyphCells(glyph));
        // A wide glyph that would straddle the edge is dropped and its cell padded: two wide
        // glyphs cut to 3 cells give one glyph and a blank.
        if (used + width > cells) break;
        out += glyph;
        used += width;
    }
    out.append(cells - used, L' ');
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
            // The search includes index `room`, so a word that exactly fills the line stays whole
            // when a blank follows it.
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
