// `faulty+SCHEME`: any registered store, wrapped so that its reads can be
// told to fail, as SQLite's test file system wraps a real one. A file on
// `faulty+sqlite:PATH` is the SQLite table at PATH, read through a reader
// that answers as the table's own until storeFaults() says otherwise: the
// next reads fail (the store did not answer, or it threw), or every read
// and open fails while the store is down. The row a failed read was given
// is left half-written with garbage, as a broken store might leave it.
// Everything else (locations, tables, writing, sharing) is the wrapped
// store's. Scenarios, `run --store faulty+memory` and the tests name it as
// any store; what tells it to fail is for tests alone
// (standin/keyed/testing/store_faults.h).
#pragma once

#include <memory>
#include <string>

#include "standin/keyed/store_registry.h"

namespace standin {

// The wrapper registered as `faulty` (builtin_stores.cpp).
std::unique_ptr<StoreKind> makeFaultyStore(const StoreKind& inner, std::string scheme);

}  // namespace standin
