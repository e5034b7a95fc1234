// What the tests look at inside a pick list's windowed browse, and nothing
// else should: how many rows it has read from its file, so that a test can
// tell a list reads on demand.
#pragma once

#include <cstddef>

#include "front/core/browse_window.h"

namespace front::testing {

struct BrowseWindowProbe {
    static size_t rowsRead(const BrowseWindow& window) { return window.rowsRead_; }
};

}  // namespace front::testing
