// Reads a whole scenario before anything runs, so that every mistake in it
// (and in the CSV files it loads) is reported before the first action.
#pragma once

#include <string>
#include <string_view>

#include "sim/scenario/scenario.h"
#include "standin/values/charset.h"

namespace sim {

// `path` names the scenario in messages and is where `load` paths start from.
// `charset` is the character set of a scenario that declares none (a
// `charset` line before its first file says otherwise). Throws ScenarioError
// at the first line that is wrong.
Scenario parseScenario(const std::string& path, std::string_view content,
                       standin::Charset charset = standin::Charset::Windows1252);

}  // namespace sim
