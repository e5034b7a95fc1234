// What the form takes, one at a time: the inputs a person makes on the host
// (focus, a typed byte, a named key, a click, a button accepted, the screen
// edited), the library's entry points called as the host would (init, a
// handler call), and the form's own values set and the select procedure's
// answers queued. Front ends turn a person's input into these (user_input.h),
// the scenario language parses its actions into them; perform.h performs one.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "engine/form_description.h"
#include "standin/window/host_model.h"

namespace engine {

namespace input {
struct Init { uint32_t options; };
struct Focus { int16_t control; };
struct TypeByte { uint8_t byte; };
// A character of several bytes (UTF-8), typed as one edit and one event.
struct TypeCharacter { std::string bytes; };
struct PressKey { standin::NamedKey key; };
struct Click { int64_t position; bool doubleClick; };
struct Accept { int16_t button; };
struct Screen { int16_t entry; std::string text; int64_t start; int64_t end; };
struct Call { int32_t event; int32_t keyCode; };
struct Set { ValueRef target; Literal value; };
struct Answer { bool choose; int64_t record; };
}  // namespace input

using Input = std::variant<input::Init, input::Focus, input::TypeByte, input::TypeCharacter, input::PressKey, input::Click,
                           input::Accept, input::Screen, input::Call, input::Set, input::Answer>;

}  // namespace engine
