// Where the files a scenario declares with a plain `file NAME` keep their
// records: in memory (as written), or each in a SQLite database of its own
// in a folder made for the run (`run --store sqlite`), so that the same
// scenario can be replayed on every store.
#pragma once

#include <optional>
#include <string>

namespace sim {

struct StoreChoice {
    enum class Kind { Memory, Sqlite } kind = Kind::Memory;
    // Sqlite: the folder each file's database is made in.
    std::string folder;
};

// The store a `--store WORD` names: `memory` or `sqlite`; nothing for
// anything else.
std::optional<StoreChoice::Kind> storeKindNamed(const std::string& word);

}  // namespace sim
