#include "sim/form/store_choice.h"

namespace sim {

std::optional<StoreChoice> storeChoiceNamed(const std::string& word) {
    StoreChoice choice;
    if (word == "memory") {
        choice.kind = StoreChoice::Kind::Memory;
    } else if (word == "sqlite") {
        choice.kind = StoreChoice::Kind::Sqlite;
    } else if (word.starts_with("postgres=")) {
        choice.kind = StoreChoice::Kind::Postgres;
        choice.conninfo = word.substr(std::string("postgres=").size());
    } else {
        return std::nullopt;
    }
    return choice;
}

}  // namespace sim
