// The `memory` store: a keyed file's records of its own, loaded each time
// the form starts (the file's default). Nothing outlives the process, so
// there is no table to open; making one gives the file an empty memory
// store, and its scratch place is memory too.
#pragma once

#include <memory>

#include "standin/keyed/store_registry.h"

namespace standin {

std::unique_ptr<StoreKind> makeMemoryStoreKind();

}  // namespace standin
