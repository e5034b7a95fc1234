// What can be read off a form as a line of text: an entry's text and
// selection, a variable, the library's state, a control, the focus, a file,
// the log, the library's version. The one line each prints (what `show`
// prints; front ends that probe the form print the same), and how many of
// its leading words name the item shown (the rest is what `expect`
// compares).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "engine/form_description.h"

namespace engine {

class Form;

namespace shown {
struct Text { int16_t entry; };
struct Selection { int16_t entry; };
struct Variable { ValueRef value; std::string name; };
struct State {};
struct Control { int16_t control; };
struct Focus {};
struct File { size_t file; };
struct Log {};
struct Version {};
}  // namespace shown

using ShowItem = std::variant<shown::Text, shown::Selection, shown::Variable, shown::State,
                              shown::Control, shown::Focus, shown::File, shown::Log,
                              shown::Version>;

// The line `show ITEM` prints. Showing the log takes its entries: the next
// shows only what came after.
std::string printedLine(Form& form, const ShowItem& item);

size_t itemWordCount(const ShowItem& item);

// The library's process state as `show state` prints it.
std::string lookupStateLine();

}  // namespace engine
