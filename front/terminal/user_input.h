// A terminal input as an input on the form: a character or a named key as
// it is, a click as the control and text position under the screen cell.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "front/terminal/form_layout.h"
#include "front/terminal/input.h"
#include "front/core/form_input.h"

namespace sim::demo {

// Nothing for inputs that are not the form's (the demo's own keys, a click
// beside every control). `scroll` is what drawForm returned.
std::optional<ui::UserInput> userInputFor(const Input& input, const FormLayout& layout,
                                          const std::map<int16_t, int64_t>& scroll);

}  // namespace sim::demo
