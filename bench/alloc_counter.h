// Heap use of the whole process as the benchmark binary's own operator new
// sees it: every allocation made by the library, the runtime or the
// benchmark itself goes through it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

struct HeapCounts {
    uint64_t allocations = 0;
    size_t liveBytes = 0;
    size_t peakBytes = 0;
};

const HeapCounts& heapCounts();
// Starts a new peak from the bytes live now.
void resetHeapPeak();

}  // namespace bench
