#include "standin/window/visible_selection.h"

#include <algorithm>

namespace standin {

namespace {

// The blanks a string entry's cursor stands after, past its screen text:
// none for a number's entry, and never more than its variable holds.
size_t paddingBefore(const Control& entry, int64_t n) {
    const BoundValue* v = entry.variable;
    if (v == nullptr || v->type != ValueType::String || entry.selStart <= n + 1) {
        return 0;
    }
    const int64_t capacity = static_cast<int64_t>(v->bytes.size());
    if (capacity <= n) {
        return 0;
    }
    return static_cast<size_t>(std::min(entry.selStart - 1, capacity) - n);
}

}  // namespace

VisibleSelection visibleSelection(const Control& entry) {
    const int64_t n = static_cast<int64_t>(entry.screen.size());
    const size_t padding = paddingBefore(entry, n);
    const int64_t acted = n + static_cast<int64_t>(padding);
    return {std::clamp<int64_t>(entry.selStart, 1, acted + 1), std::min<int64_t>(entry.selEnd, acted), padding};
}

}  // namespace standin
