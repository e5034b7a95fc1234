// What one input of the person does to the form: the scenario actions it
// stands for, which the demo performs exactly as `run` performs a
// scenario's, or why it is refused.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sim/demo/form_layout.h"
#include "sim/demo/input.h"
#include "sim/scenario.h"
#include "standin/host_model.h"

namespace sim::demo {

struct FormInput {
    std::vector<Action> actions;
    // A click in an entry only counts once that entry has the focus: when
    // the focus could not move there, the actions stop before the click.
    int16_t clickedEntry = 0;
    std::wstring refusal;  // set when the input is refused; nothing to do then
};

// `scroll` is what drawForm returned, for clicks in entries.
FormInput formInputFor(const Input& input, const standin::Host& host, const FormLayout& layout,
                       const std::map<int16_t, int64_t>& scroll);

}  // namespace sim::demo
