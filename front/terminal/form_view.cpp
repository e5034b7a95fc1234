#include "front/terminal/form_view.h"

#include <curses.h>

#include <algorithm>

#include "front/core/wide_text.h"
#include "front/terminal/screen_text.h"
#include "front/terminal/terminal.h"
#include "standin/window/visible_selection.h"

namespace front::terminal {
using front::fromUtf8;
using front::widen;

namespace {

void put(int row, int column, const std::wstring& text, attr_t attributes, short pair = 0) {
    if (row < 0 || row >= LINES || column >= COLS || text.empty()) return;
    int room = COLS - column;
    attr_set(attributes, pair, nullptr);
    mvaddnwstr(row, column, text.c_str(), std::min<int>(room, static_cast<int>(text.size())));
    attr_set(A_NORMAL, 0, nullptr);
}

std::wstring hotKeyMark(int64_t hotKey) {
    if (hotKey == 0) return {};
    if (hotKey == hostcodes::kKeyAltDown) return L"  Alt+Down";
    return L"  hot key " + widen(std::to_string(hotKey));
}

struct FormPainter {
    const engine::Session& session;
    ViewStyle style;
    int cursorRow = -1, cursorColumn = -1;
    std::map<int16_t, int64_t> scroll;

    short pair(short colored) const { return style.colors ? colored : 0; }

    void marker(const ControlPlace& place, const FormLayout& layout, bool focused) {
        if (!focused) return;
        put(place.row, layout.captionColumn - 2, style.utf8 ? L"\u25B6" : L">", A_BOLD);
    }

    void entry(const ControlPlace& place, const FormLayout& layout, const standin::Control& c) {
        bool focused = session.focus() == place.number;
        marker(place, layout, focused);
        put(place.row, layout.captionColumn, screenText(place.caption, style.utf8),
            focused ? A_BOLD : A_NORMAL);
        // A hidden entry keeps its caption and its row, but shows no box.
        if (!c.visible) return;
        // The runtime's positions are bytes; the box shows cells (one a
        // character, two for a wide one; one a byte in Windows-1252).
        const ScreenLine line = screenLine(c.screen, style.utf8);
        const standin::VisibleSelection visible = standin::visibleSelection(c);
        // Where the next key acts, even when the stored start lies past the text.
        const auto cursorCell = static_cast<int64_t>(line.cells.unitsBefore(static_cast<size_t>(visible.cursor - 1)));
        const auto selectedFrom = cursorCell;
        const auto selectedTo = visible.any()
                                    ? static_cast<int64_t>(line.cells.unitsThrough(static_cast<size_t>(visible.last - 1)))
                                    : selectedFrom;
        const int64_t offset = scrollFor(cursorCell + 1, place.width);
        scroll[place.number] = offset;

        attr_t box = style.colors ? A_NORMAL : A_UNDERLINE;
        if (focused) box |= A_BOLD;
        if (!c.enabled) box |= A_DIM;
        short boxPair = pair(focused ? kPairFocus : kPairBox);
        put(place.row, place.column - 1, L"[", focused ? A_BOLD : A_NORMAL);
        put(place.row, place.column + place.width, L"]", focused ? A_BOLD : A_NORMAL);
        if (!c.enabled) put(place.row, place.column + place.width + 2, L"(disabled)", A_DIM);
        // Each cell of the box: the character that starts there, a blank
        // where half a wide character would stand at either edge, blanks
        // past the text.
        const int64_t textCells = static_cast<int64_t>(line.cells.units());
        size_t next = 0;  // the first character not left of the box
        while (next < line.characters.size() &&
               static_cast<int64_t>(line.cells.unitsBefore(line.characters[next].start)) < offset) {
            ++next;
        }
        for (int cell = 0; cell < place.width;) {
            const int64_t at = offset + cell;  // cells from the text's start
            std::wstring shown = L" ";
            int cells = 1;
            bool nul = false;
            if (at < textCells && next < line.characters.size() &&
                static_cast<int64_t>(line.cells.unitsBefore(line.characters[next].start)) == at) {
                const ScreenLine::Shown& character = line.characters[next++];
                nul = c.screen[character.start] == '\0';
                if (cell + character.cells <= place.width) {
                    shown = std::wstring(1, character.glyph);
                    cells = character.cells;
                }
            }
            // Only the focused entry shows its selection: the others keep
            // theirs in the runtime, but two highlighted places on one form
            // would leave the person guessing where the next key goes.
            bool selected = focused && at >= selectedFrom && at < selectedTo;
            // A 0x00 byte is marked, dimmed: it is no character of the text.
            attr_t look = selected ? (box | A_REVERSE) : box;
            put(place.row, place.column + cell, shown, nul ? (look | A_DIM) : look, boxPair);
            cell += cells;
        }
        if (focused) {
            cursorRow = place.row;
            cursorColumn = place.column + static_cast<int>(cursorCell - offset);
        }
    }

    void button(const ControlPlace& place, const FormLayout& layout, const standin::Control& c) {
        if (!c.visible) return;
        bool focused = session.focus() == place.number;
        marker(place, layout, focused);
        std::wstring face = L"[ " + screenText(place.caption, style.utf8) + L" ]";
        attr_t look = c.enabled ? A_NORMAL : A_DIM;
        if (focused) look |= A_REVERSE | A_BOLD;
        put(place.row, place.column, face, look);
        put(place.row, place.column + static_cast<int>(face.size()), hotKeyMark(c.hotKey),
            c.enabled ? A_BOLD : A_DIM);
        if (!c.enabled) {
            put(place.row, place.column + static_cast<int>(face.size() + hotKeyMark(c.hotKey).size()) + 2,
                L"(disabled)", A_DIM);
        }
        if (focused) {
            cursorRow = place.row;
            cursorColumn = place.column;
        }
    }
};

void drawStatus(const StatusLines& status, ViewStyle style, int firstFreeRow) {
    int bottom = LINES - 1;
    const std::wstring keys = L" Tab next   Shift+Tab back   Alt+Down pick list   F2 library state   F10 quit ";
    std::wstring help = L" lookupfield " + widen(status.version) + L"  " + keys;
    // The keys matter more than the version: on a screen too narrow for
    // both (80 columns), the version goes, so that F10 stays in sight.
    if (static_cast<int>(help.size()) > COLS) help = keys;
    put(bottom, 0, std::wstring(static_cast<size_t>(COLS), L' '), A_REVERSE);
    put(bottom, 0, help, A_REVERSE);

    // Upward from the hint line: the message, the state, the probe. The
    // state takes two lines when one is not enough, broken between words.
    std::vector<std::wstring> state;
    if (!status.state.empty()) {
        std::wstring text = widen(status.state);
        size_t room = static_cast<size_t>(std::max(1, COLS - 2));
        size_t cut = text.size() <= room ? std::wstring::npos : text.rfind(L' ', room);
        if (cut == std::wstring::npos || cut == 0) {
            state.push_back(text);
        } else {
            state.push_back(text.substr(0, cut));
            state.push_back(text.substr(cut + 1));
        }
    }
    const int probeRows = status.probe.empty() ? 0 : 1;
    // A message is shown whole (a store's reason names a server, a file, a
    // cause), wrapped over the rows the form leaves free; only where even
    // those run out does its last line end in "...".
    std::vector<std::wstring> message;
    if (!status.message.empty()) {
        message = wrappedLines(screenMessage(status.message, style.utf8), std::max(1, COLS - 2));
        const int room = std::max(1, bottom - firstFreeRow - static_cast<int>(state.size()) - probeRows);
        if (static_cast<int>(message.size()) > room) {
            message.resize(static_cast<size_t>(room));
            std::wstring& last = message.back();
            const std::wstring more = style.utf8 ? L"\u2026" : L"...";
            const size_t keep = static_cast<size_t>(std::max(0, COLS - 2 - static_cast<int>(more.size())));
            if (last.size() > keep) last.resize(keep);
            last += more;
        }
    }
    int row = bottom - static_cast<int>(message.size());
    for (const std::wstring& line : message) {
        put(row++, 1, line, status.alert ? A_BOLD : A_NORMAL, status.alert && style.colors ? kPairAlert : 0);
    }
    // The state and the probe where they always stand, unless a longer
    // message lifts them.
    const int stateTop = bottom - std::max(1, static_cast<int>(message.size())) - static_cast<int>(state.size());
    row = stateTop;
    for (const std::wstring& line : state) put(row++, 1, line, A_NORMAL);
    if (probeRows > 0) put(std::min(bottom - 4, stateTop - 1), 1, screenMessage(fromUtf8(status.probe), style.utf8), A_DIM);
}

}  // namespace

std::map<int16_t, int64_t> drawForm(const FormLayout& layout, const engine::Session& session,
                                    const std::string& title, const StatusLines& status,
                                    ViewStyle style) {
    erase();
    put(0, 1, screenText(title, style.utf8), A_BOLD, style.colors ? kPairTitle : 0);
    FormPainter painter{session, style, -1, -1, {}};
    for (const auto& place : layout.places) {
        auto found = session.controls().find(place.number);
        if (found == session.controls().end()) continue;
        if (place.entry) {
            painter.entry(place, layout, found->second);
        } else {
            painter.button(place, layout, found->second);
        }
    }
    drawStatus(status, style, layout.rows - kStatusRows);
    if (painter.cursorRow >= 0 && painter.cursorColumn < COLS) {
        curs_set(1);
        move(painter.cursorRow, painter.cursorColumn);
    } else {
        curs_set(0);
    }
    refresh();
    return painter.scroll;
}

void drawTooSmall(int rowsNeeded, int columnsNeeded, bool utf8) {
    erase();
    curs_set(0);
    std::wstring have = std::to_wstring(COLS) + (utf8 ? L"\u00D7" : L"x") + std::to_wstring(LINES);
    std::wstring need =
        std::to_wstring(columnsNeeded) + (utf8 ? L"\u00D7" : L"x") + std::to_wstring(rowsNeeded);
    // Wrapped to the screen, the size the form needs first, so that it can
    // be read however small the terminal is.
    int row = 0;
    for (const std::wstring& line :
         wrappedLines(L"The form needs " + need + L"; the terminal is too small (" + have + L").", COLS)) {
        put(row++, 0, line, A_BOLD);
    }
    for (const std::wstring& line : wrappedLines(L"Make the window larger (F10 or Ctrl+Q quits).", COLS)) {
        put(row++, 0, line, A_NORMAL);
    }
    refresh();
}

}  // namespace front::terminal
