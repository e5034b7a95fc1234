// One action on the form, followed by what a form's event loop does after
// every event: the queue is worked off, the lookup buttons are made to follow
// the focus (the scenario's hidebutton calls), unfocused entries are redrawn,
// and the form's files are told it waits.
#pragma once

#include <stdexcept>

#include "sim/form/form.h"
#include "sim/scenario/scenario.h"

namespace sim {

// An action that cannot be carried out; the caller says where.
class RunError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

void perform(Form& form, const Action& action);

}  // namespace sim
