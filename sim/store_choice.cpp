/*
 * Maps a store word to its kind; the comparison is case-sensitive, so `SQLite` gives an empty
 * optional.
 */
#include "sim/store_choice.h"

namespace sim {

std::optional<StoreChoice::Kind> storeKindNamed(const std::string& word) {
    if (word == "memory") return StoreChoice::Kind::Memory;
    if (word == "sqlite") return StoreChoice::Kind::Sqlite;
    if (word.starts_with("postgres=")) return StoreChoice::Kind::Postgres;
    return std::nullopt;
}

}  // namespace sim
