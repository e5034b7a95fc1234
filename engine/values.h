// Bound values as a form declares and assigns them.
#pragma once

#include "engine/form_description.h"
#include "standin/values/bound_value.h"

namespace engine {

// A blank (zero) value of the declared type.
BoundValue makeValue(const DeclaredType& declared);

// Assigns a text as a text and a number as an integer, as `set` does.
void assignLiteral(BoundValue& target, const Literal& value);

}  // namespace engine
