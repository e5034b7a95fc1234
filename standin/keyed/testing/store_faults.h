// What tells the faulty store (faulty_store.h) to fail: for tests alone.
#pragma once

namespace standin {

// What every faulty store of the process is told to do wrong.
struct StoreFaults {
    int failNext = 0;     // the next reads that fail
    bool throws = false;  // they throw instead of answering Failed
    bool down = false;    // every read and open fails until it is up again
    int failed = 0;       // reads and opens failed so far
};

// The process's faults, which tests set and read.
StoreFaults& storeFaults();

}  // namespace standin
