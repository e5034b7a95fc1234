// The `sqlite` store for the registry (store_registry.h): a location is a
// database file's path (a scenario's relative path starts from its
// folder); the scratch place of a run is a temporary folder holding a
// database a file, removed with them.
#pragma once

#include <memory>

#include "standin/keyed/store_registry.h"

namespace standin::sqlite {

std::unique_ptr<StoreKind> makeStoreKind();

}  // namespace standin::sqlite
