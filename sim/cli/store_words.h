// The stores `run --store STORE` names, and how the command line writes
// them in its usage texts and messages.
#pragma once

#include <optional>
#include <string>

#include "standin/keyed/store_registry.h"

namespace sim {

// The store a `--store WORD` names: a registered scheme alone (`memory`,
// `sqlite`, a wrapped one as `faulty+sqlite`) or with its place after `=`
// or `:` (`postgres=CONNINFO`); nothing for anything else, and for a store
// that makes no tables.
std::optional<standin::StoreName> runStoreNamed(const std::string& word);

// The words runStoreNamed takes, for usage texts and messages: the stores
// this runtime was built with ("memory, sqlite or postgres=CONNINFO").
std::string storeChoiceWords();

}  // namespace sim
