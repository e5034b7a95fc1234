// Which registered store (standin/keyed/store_registry.h) and which place
// on it an import's (or describe's) DB names. Decided here, once, for both.
#pragma once

#include <string>

#include "standin/keyed/store_registry.h"

namespace sim {

struct ImportTarget {
    const standin::StoreKind* store = nullptr;
    std::string location;
};

// `SCHEME:LOCATION` names a store explicitly (`sqlite:people.db`,
// `postgres:dbname=shop`). Otherwise, as the command line has always taken
// it: a text a store claims as written in its own form (a connection
// string: holding `=`, or a postgresql:// URI) is that store's, and anything
// else is a SQLite database file's path. Throws std::invalid_argument
// saying what is wrong, never quoting DB (it may hold a password): a
// connection string that is none is not taken as a file name.
ImportTarget importTargetOf(const std::string& database);

}  // namespace sim
