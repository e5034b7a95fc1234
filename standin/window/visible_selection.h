// An entry's selection as the keyboard acts on it and a view shows it: the
// stored start and end are kept as given (they may lie anywhere), so the
// cursor is the start clamped into the text the keys act on and the selected
// bytes run from the cursor to min(end, that text's length), when that is
// not empty.
//
// A string entry is blank-padded, as the host keeps its texts: the screen
// text is clipped, but a cursor past its end (where the library leaves it
// after blanks typed at the end) stands after that many blanks, up to the
// variable's length. The keys act on the screen text followed by those
// `padding` blanks, and a view draws them, so a person sees the blank they
// typed and the next byte lands after it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "standin/window/host_model.h"

namespace standin {

struct VisibleSelection {
    int64_t cursor = 1;   // 1..n+padding+1
    int64_t last = 0;     // the last selected byte; below `cursor` when none is
    size_t padding = 0;   // blanks past the screen text that the keys act on

    bool any() const { return cursor <= last; }
    size_t index() const { return static_cast<size_t>(cursor - 1); }
    size_t length() const { return any() ? static_cast<size_t>(last - cursor + 1) : 0; }
};

VisibleSelection visibleSelection(const Control& entry);

}  // namespace standin
