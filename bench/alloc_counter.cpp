// A counting global operator new: malloc underneath, with the usable size of
// each block added to the live bytes on allocation and taken off on release.
#include "bench/alloc_counter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace bench {
namespace {

// Replaces the program's global new and delete so that heap use can be measured. The forms of new
// end in take, which updates one shared set of counts, and the forms of delete end in give.
// Readers get a reference to the running counts, so they copy a figure before a run and subtract
// it afterwards.
HeapCounts counts;

void* take(size_t size, size_t alignment) {
    // malloc(0) may return null, which takeOrThrow would turn into bad_alloc.
    if (size == 0) size = 1;
    // Plain new passes alignment 0 and so goes to malloc. aligned_alloc gets a size rounded up to
    // a multiple of the alignment: 100 bytes at 64 become 128.
    void* p = alignment <= alignof(std::max_align_t) ? std::malloc(size)
                                                     : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (p == nullptr) return nullptr;
    ++counts.allocations;
    counts.liveBytes += malloc_usable_size(p);
    if (counts.liveBytes > counts.peakBytes) counts.peakBytes = counts.liveBytes;
    return p;
}

void give(void* p) noexcept {
    if (p == nullptr) return;
    // Must come before the free, and asks the same function as take, so that a block takes off
    // what it added.
    counts.liveBytes -= malloc_usable_size(p);
    std::free(p);
}

void* takeOrThrow(size_t size, size_t alignment) {
    void* p = take(size, alignment);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

const HeapCounts& heapCounts() { return counts; }
// The allocation count runs on; only the peak drops to the present level.
void resetHeapPeak() { counts.peakBytes = counts.liveBytes; }

}  // namespace bench

void* operator new(size_t size) { return bench::takeOrThrow(size, 0); }
void* operator new[](size_t size) { return bench::takeOrThrow(size, 0); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return bench::take(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return bench::take(size, 0); }
void* operator new(size_t size, std::align_val_t a) { return bench::takeOrThrow(size, static_cast<size_t>(a)); }
void* operator new[](size_t size, std::align_val_t a) { return bench::takeOrThrow(size, static_cast<size_t>(a)); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return bench::take(size, static_cast<size_t>(a));
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return bench::take(size, static_cast<size_t>(a));
}
void operator delete(void* p) noexcept { bench::give(p); }
void operator delete[](void* p) noexcept { bench::give(p); }
void operator delete(void* p, size_t) noexcept { bench::give(p); }
void operator delete[](void* p, size_t) noexcept { bench::give(p); }
// free also releases blocks from aligned_alloc, so the alignment is not needed here.
void operator delete(void* p, std::align_val_t) noexcept { bench::give(p); }
void operator delete[](void* p, std::align_val_t) noexcept { bench::give(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { bench::give(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { bench::give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { bench::give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { bench::give(p); }
