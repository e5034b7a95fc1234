// The `postgres` store for the registry (store_registry.h): a location is a
// libpq connection string or postgresql:// URI, never holding a password (a
// scenario or a command line is read by whoever reads the file or the
// process list; libpq's own places supply it). A form's files on one
// database share one connection; the scratch place of a run is a schema of
// its own, dropped with its tables.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "standin/keyed/store_registry.h"

namespace standin::postgres {

std::unique_ptr<StoreKind> makeStoreKind();

// What is wrong with a connection string as a location, or nothing. Never
// quotes it.
std::optional<std::string> conninfoProblem(std::string_view conninfo);

}  // namespace standin::postgres
