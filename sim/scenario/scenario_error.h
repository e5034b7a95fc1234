// An error that stops a scenario: where it is (the scenario's or a loaded
// CSV file's line) and what is wrong, printed as `FILE:LINE: message`. The
// engine's own errors at a line of the form's description are the same.
#pragma once

#include "engine/line_error.h"

namespace sim {

using ScenarioError = engine::LineError;

}  // namespace sim
