/*
 * Tells whether a scenario holds at least one expect step; without steps, false.
 */
#include "sim/scenario/scenario.h"

#include <algorithm>

namespace sim {

bool Scenario::hasExpects() const {
    return std::any_of(steps.begin(), steps.end(),
                       [](const Step& step) { return std::holds_alternative<Expect>(step.what); });
}

}  // namespace sim
