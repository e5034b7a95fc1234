// Where the files a scenario declares with a plain `file NAME` keep their
// records: in memory, as written, or each in a table of a scratch place
// that a registered store (standin/keyed/store_registry.h) made for the
// scenario (`run --store STORE`), so that the same scenario can be replayed
// on every store.
#pragma once

#include <optional>
#include <string>

#include "standin/keyed/store_registry.h"

namespace sim {

struct StoreChoice {
    // None: in memory, as written. Outlives the form.
    standin::StoreScratch* scratch = nullptr;
};

// The store a `--store WORD` names: a registered scheme alone (`memory`,
// `sqlite`) or with its place after `=` or `:` (`postgres=CONNINFO`);
// nothing for anything else.
std::optional<standin::StoreName> runStoreNamed(const std::string& word);

// The words runStoreNamed takes, for usage texts and messages: the stores
// this runtime was built with ("memory, sqlite or postgres=CONNINFO").
std::string storeChoiceWords();

}  // namespace sim
