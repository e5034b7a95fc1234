// Draws the form as the session has it: each control on its row with its
// caption, entries as boxes with the selection in reverse video and the
// cursor at the selection start, buttons with their face (dimmed when
// disabled, absent when hidden, marked while they carry a hot key), the
// focused control picked out; then the status lines.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "front/terminal/form_layout.h"
#include "engine/session.h"

namespace front::terminal {

struct StatusLines {
    std::wstring message;  // the last alert or refusal
    bool alert = false;    // the message is an alert: shown in alarm colors
    std::string state;     // the library's state (F2), empty when not shown
    std::string probe;     // the focused entry's text and selection, for tests
    std::string version;   // the library's version
};

struct ViewStyle {
    bool utf8 = false;
    bool colors = false;
};

// Returns each entry's scroll (the cells of its text left of its box), for
// hitTest.
std::map<int16_t, int64_t> drawForm(const FormLayout& layout, const engine::Session& session,
                                    const std::string& title, const StatusLines& status,
                                    ViewStyle style);

// Says the terminal is smaller than the form needs.
void drawTooSmall(int rowsNeeded, int columnsNeeded, bool utf8);

}  // namespace front::terminal
