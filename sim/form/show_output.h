// The one line each `show` prints, and how many of its leading words name
// the item shown (the rest is what `expect` compares).
#pragma once

#include <cstddef>
#include <string>

#include "sim/form/form.h"
#include "sim/scenario/scenario.h"

namespace sim {

// The line `show ITEM` prints. Showing the log takes its entries: the next
// shows only what came after.
std::string printedLine(Form& form, const ShowItem& item);

size_t itemWordCount(const ShowItem& item);

// The library's process state as `show state` prints it.
std::string lookupStateLine();

}  // namespace sim
