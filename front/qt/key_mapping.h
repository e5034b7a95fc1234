// What a key pressed in the window means: inputs on the form, each of which
// goes through the runtime exactly as a scenario's `type` and `press` do, or
// one of the window's own commands. Nothing a key does edits a line edit by
// itself.
#pragma once

#include <QKeyEvent>
#include <vector>

#include "engine/user_input.h"

namespace front::qt {

enum class WindowCommand { None, ShowState, Copy, Paste, Quit };

struct KeyMeaning {
    std::vector<engine::UserInput> inputs;  // typed text may be several characters
    WindowCommand command = WindowCommand::None;
};

KeyMeaning meaningOf(const QKeyEvent& event);

// The characters of a text as typed inputs, control characters left out.
std::vector<engine::UserInput> typedInputs(const QString& text);

// What a paste types: the clipboard's first line, character by character.
std::vector<engine::UserInput> clipboardInputs();

}  // namespace front::qt
