// Host texts (in the process's character set) as the terminal shows them:
// wide characters in a UTF-8 locale, plain ASCII with `?` for the rest in
// any other, and `?` for control bytes and whatever else has no picture (a
// malformed UTF-8 byte, a character of no width such as a combining mark).
// A 0x00 byte (what a search or a step leaves at the end of a key) shows as
// a middle dot (`.` in ASCII), which the entry draws dimmed so that it is
// not taken for text. A character takes one cell, or two when it is wide
// (Chinese, Japanese, Korean); positions map between the runtime's bytes
// and the cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/host_text.h"

namespace front::terminal {

std::wstring screenText(std::string_view bytes, bool utf8);

// A host text cell by cell: each character's picture and cells, and the
// positions between bytes and cells.
struct ScreenLine {
    struct Shown {
        wchar_t glyph;
        int cells;  // 1 or 2
        size_t start;  // its first byte
    };
    std::vector<Shown> characters;
    engine::HostPositions cells;
};
ScreenLine screenLine(std::string_view bytes, bool utf8);

// The cells a picture screenText gave takes, and a line of them cut (at a
// whole character) or padded with blanks to exactly `cells` cells.
int glyphCells(wchar_t glyph);
std::wstring fitCells(std::wstring_view line, size_t cells);

// A message of the demo's own, already in wide characters, made safe to
// show in the same way.
std::wstring screenMessage(std::wstring_view message, bool utf8);

// The message broken into lines of at most `width` cells, between words
// where it can be (a word longer than a line is cut); blanks at the breaks
// are dropped.
std::vector<std::wstring> wrappedLines(std::wstring_view message, int width);

}  // namespace front::terminal
