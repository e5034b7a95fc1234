// Host texts (Windows-1252) as the terminal shows them: wide characters in
// a UTF-8 locale, plain ASCII with `?` for the rest in any other, and `?`
// for control bytes, which have no picture. A 0x00 byte (what a search or
// a step leaves at the end of a key) shows as a middle dot (`.` in ASCII),
// which the entry draws dimmed so that it is not taken for text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace front::terminal {

std::wstring screenText(std::string_view bytes, bool utf8);

// A message of the demo's own, already in wide characters, made safe to
// show in the same way.
std::wstring screenMessage(std::wstring_view message, bool utf8);

// The message broken into lines of at most `width` cells, between words
// where it can be (a word longer than a line is cut); blanks at the breaks
// are dropped.
std::vector<std::wstring> wrappedLines(std::wstring_view message, int width);

}  // namespace front::terminal
