// How lookup-sim writes the stores in its usage texts and messages: the
// word for a store's location ("PATH", "CONNINFO"), and how `run --store`
// names a scratch place on it. The stores know nothing of these words: a
// store this table does not know is written as `SCHEME` and `LOCATION`.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// "PATH" for sqlite, "CONNINFO" for postgres, "LOCATION" for any other
// (a wrapped store's is the store's it wraps: faulty+sqlite's is PATH).
std::string locationWord(std::string_view scheme);

// `run --store`'s words for a scratch place on the store: the scheme
// alone, or with the place it needs said ("postgres=CONNINFO").
std::string scratchWords(std::string_view scheme);

}  // namespace sim
