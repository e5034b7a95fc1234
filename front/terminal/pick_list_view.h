// The pick list on the screen: a framed window over the form listing the
// select file's records, one a row with their fields in columns, the
// highlighted row in reverse video. Arrows, Page Up/Down, Home and End move;
// typing jumps; Enter or a double click chooses; Esc cancels.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/select_procedure.h"

namespace front::terminal {

struct PickListStyle {
    bool utf8 = false;
    int altDownCode = 0;
    // Redraws what lies under the list (the form), e.g. after a resize.
    std::function<void()> redrawBelow;
    // Told when a quit key (or the input's end) closed the list.
    std::function<void()> quitAsked;
};

// Runs the list until the person chooses (the record) or cancels (nothing).
std::optional<uint32_t> runPickList(const engine::PickRequest& request, const PickListStyle& style);

}  // namespace front::terminal
