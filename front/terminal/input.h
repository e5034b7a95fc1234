// What the person does, decoded from the terminal: a character, one of the
// form's named keys, the pick list's extra keys, a click, a resize, or the
// demo's own keys (F2, F10 / Ctrl+Q). Terminals send the same key in
// different ways (Alt+Down: curses' kDN3, ESC [ 1 ; 3 B, ESC before the
// down arrow); each becomes one Input.
#pragma once

#include <cstdint>
#include <string_view>

#include "standin/window/host_model.h"

namespace front::terminal {

enum class InputKind {
    Ignored,    // a key the demo has no use for
    Character,  // a printable character
    Key,        // a named key of the form's keyboard
    Enter,
    Escape,
    PageUp,
    PageDown,
    Click,
    DoubleClick,
    Resize,
    ShowState,  // F2
    Quit,       // F10, Ctrl+Q
};

struct Input {
    InputKind kind = InputKind::Ignored;
    char32_t character = 0;                              // Character
    standin::NamedKey key = standin::NamedKey::Space;    // Key
    int row = 0, column = 0;                             // clicks, 0-based screen cell

    static Input of(InputKind kind) { return Input{kind}; }
    static Input named(standin::NamedKey key) { return Input{InputKind::Key, 0, key}; }
};

// A plain character from the terminal (not a function key).
Input decodeCharacter(char32_t character);

// A curses function key code; `altDownCode` is the code curses gives
// Alt+Down in this terminal (0 when it has none).
Input decodeFunctionKey(int code, int altDownCode);

// What followed an ESC that curses did not recognise, e.g. "[1;3B" or
// "OB"; empty for a lone Escape.
Input decodeEscapeSequence(std::u32string_view rest);

// Reads the next input from the terminal, waiting for it. Quit when a
// signal asked the demo to end or the terminal's input has ended (the
// terminal went away): the demo then ends as on F10.
Input readInput(int altDownCode);

// The code curses gives Alt+Down in this terminal, 0 when none.
int altDownKeyCode();

}  // namespace front::terminal
