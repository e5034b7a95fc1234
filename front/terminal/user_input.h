// A terminal input as an input on the form: a character or a named key as
// it is, a click as the control and the cell of its text under the screen
// cell (the demo maps that cell to the runtime's byte position).
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "front/terminal/form_layout.h"
#include "front/terminal/input.h"
#include "engine/user_input.h"

namespace front::terminal {

// Nothing for inputs that are not the form's (the demo's own keys, a click
// beside every control). `scroll` is what drawForm returned.
std::optional<engine::UserInput> userInputFor(const Input& input, const FormLayout& layout,
                                          const std::map<int16_t, int64_t>& scroll);

}  // namespace front::terminal
