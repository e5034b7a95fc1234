// Reads a whole scenario before anything runs, so that every mistake in it
// (and in the CSV files it loads) is reported before the first action.
#pragma once

#include <string>
#include <string_view>

#include "sim/scenario/scenario.h"

namespace sim {

// `path` names the scenario in messages and is where `load` paths start from.
// Throws ScenarioError at the first line that is wrong.
Scenario parseScenario(const std::string& path, std::string_view content);

}  // namespace sim
