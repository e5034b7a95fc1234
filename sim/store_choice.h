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

// The store a `--store WORD` names: `memory` or `sqlite` (its folder is
// made for each run); nothing for anything else. A store that needs more
// than its name reads it from the word (`NAME=WHERE`).
std::optional<StoreChoice> storeChoiceNamed(const std::string& word);

}  // namespace sim
