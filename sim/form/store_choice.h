// Where the files a scenario declares with a plain `file NAME` keep their
// records: in memory (as written), or each in a SQLite database of its own
// in a folder made for the run (`run --store sqlite`), or each a table of a
// PostgreSQL schema made for the run (`run --store postgres=CONNINFO`), so
// that the same scenario can be replayed on every store.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace standin::postgres {
class Connections;
}

namespace sim {

struct StoreChoice {
    enum class Kind { Memory, Sqlite, Postgres } kind = Kind::Memory;
    // Sqlite: the folder each file's database is made in.
    std::string folder;
    // Postgres: the database and the schema each file's table is made in.
    std::string conninfo;
    std::string schema;
    // The form's PostgreSQL connections, one a database, shared by its
    // files (the form makes them when this is empty).
    std::shared_ptr<standin::postgres::Connections> databases;
};

// The store a `--store WORD` names: `memory` or `sqlite` (its folder is
// made for each run), or `postgres=CONNINFO` (its schema is made for each
// run); nothing for anything else.
std::optional<StoreChoice> storeChoiceNamed(const std::string& word);

// The words storeChoiceNamed takes, for usage texts and messages.
inline constexpr const char* kStoreChoiceWords = "memory, sqlite or postgres=CONNINFO";

}  // namespace sim
