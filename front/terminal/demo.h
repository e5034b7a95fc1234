// A form in the terminal (`lookup-sim demo FILE`, once the scenario's
// actions have run on it): the person uses the form, each key and click
// performed on the same form and host as `run` performs a scenario's
// actions.
#pragma once

#include <ostream>

#include "engine/session.h"

namespace front::terminal {

// Returns the exit status: 0 after the person quits; 2 when the terminal
// fails (reported on `err` once the terminal is given back).
int runDemo(engine::Session& session, std::ostream& err);

}  // namespace front::terminal
