#include "sim/store_choice.h"

namespace sim {

std::optional<StoreChoice::Kind> storeKindNamed(const std::string& word) {
    if (word == "memory") return StoreChoice::Kind::Memory;
    if (word == "sqlite") return StoreChoice::Kind::Sqlite;
    return std::nullopt;
}

}  // namespace sim
