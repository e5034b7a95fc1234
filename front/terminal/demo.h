// `lookup-sim demo FILE`: the scenario's form in the terminal. The scenario
// is parsed and its actions run first; then the person uses the form, each
// key and click performed on the same form and host as `run` performs a
// scenario's actions.
#pragma once

#include <ostream>
#include <string>

namespace sim::demo {

// Returns the exit status: 0 after the person quits; 2 when the scenario
// cannot be read, parsed or run (reported on `err` before the terminal is
// touched) or the terminal fails.
int runDemo(const std::string& path, std::ostream& err);

}  // namespace sim::demo
