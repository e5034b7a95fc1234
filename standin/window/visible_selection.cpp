/*
 * Brings any stored selection within the text: with five bytes, 0 and 9 become 1 and 5.
 */
#include "standin/window/visible_selection.h"

#include <algorithm>

namespace standin {

VisibleSelection visibleSelection(const Control& entry) {
    const int64_t n = static_cast<int64_t>(entry.screen.size());
    return {std::clamp<int64_t>(entry.selStart, 1, n + 1), std::min<int64_t>(entry.selEnd, n)};
}

}  // namespace standin
