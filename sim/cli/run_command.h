// `lookup-sim run`: replays scenario files in turn, each with a fresh host
// and library state, their plain files on the store chosen.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/store_choice.h"
#include "standin/values/charset.h"

namespace sim {

// Returns the exit status: 0 every expect held, 1 some failed, 2 a file
// that cannot be read, a parse or a run-time error (which stops the run).
// `charset` is that of a scenario that declares none.
int runScenarioFiles(const std::vector<std::string>& files, const standin::StoreName& store, std::ostream& out,
                     std::ostream& err, standin::Charset charset = standin::Charset::Windows1252);

}  // namespace sim
