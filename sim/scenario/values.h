// Bound values as a scenario declares and assigns them.
#pragma once

#include "sim/scenario/scenario.h"
#include "standin/values/bound_value.h"

namespace sim {

// A blank (zero) value of the declared type.
BoundValue makeValue(const DeclaredType& declared);

// Assigns a text as a text and a number as an integer, as `set` does.
void assignLiteral(BoundValue& target, const Literal& value);

}  // namespace sim
