// Replays a parsed scenario's steps on its form and reports what it shows.
#pragma once

#include <ostream>

#include "sim/scenario/scenario.h"
#include "engine/store_choice.h"

namespace sim {

struct ExpectTally {
    int passed = 0;
    int failed = 0;
};

// Starts from a fresh host and library state, as if the library had just
// been loaded, with the form's plain files on the store `choice` names.
// Shows and failed expects go to `out`, hints about a failed expect to
// `err`. Throws ScenarioError at the line of a file that cannot be made, or
// of an action that cannot be carried out.
ExpectTally runScenario(const Scenario& scenario, std::ostream& out, std::ostream& err,
                        const engine::StoreChoice& choice = {});

}  // namespace sim
