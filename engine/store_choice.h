// Where the files a form declares with a plain `file NAME` keep their
// records: in memory, as written, or each in a table of a scratch place
// that a registered store (standin/keyed/store_registry.h) made for the
// run (`run --store STORE`), so that the same form can be replayed on
// every store.
#pragma once

#include "standin/keyed/store_registry.h"

namespace engine {

struct StoreChoice {
    // None: in memory, as written. Outlives the form.
    standin::StoreScratch* scratch = nullptr;
};

}  // namespace engine
