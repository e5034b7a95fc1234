/*
 * Builds bound values from declared types and fills them from literals, each by branching on a
 * tag.
 */
#include "engine/values.h"

#include <stdexcept>

namespace engine {

BoundValue makeValue(const DeclaredType& declared) {
    switch (declared.type) {
        case standin::ValueType::String: return BoundValue::makeString(declared.length);
        case standin::ValueType::Long: return BoundValue::makeLong();
        case standin::ValueType::Real: return BoundValue::makeReal();
    }
    // Reached only when the type is none of the three cases, as each returns.
    throw std::logic_error("unknown value type");
}

void assignLiteral(BoundValue& target, const Literal& value) {
    // The literal's kind picks the call; the target's type is not checked here.
    if (value.isText) {
        target.assignText(value.text);
    } else {
        target.assignInteger(value.number);
    }
}

}  // namespace engine
