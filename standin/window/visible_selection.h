// An entry's selection as the keyboard acts on it and a view shows it: the
// stored start and end are kept as given (they may lie anywhere), so the
// cursor is the start clamped into 1..n+1 and the selected bytes run from
// the cursor to min(end, n), when that is not empty.
#pragma once

#include <cstddef>
#include <cstdint>

#include "standin/window/host_model.h"

namespace standin {

struct VisibleSelection {
    int64_t cursor = 1;  // 1..n+1
    int64_t last = 0;    // the last selected byte; below `cursor` when none is

    bool any() const { return cursor <= last; }
    size_t index() const { return static_cast<size_t>(cursor - 1); }
    size_t length() const { return any() ? static_cast<size_t>(last - cursor + 1) : 0; }
};

VisibleSelection visibleSelection(const Control& entry);

}  // namespace standin
