#include "sim/store_choice.h"

namespace sim {

std::optional<StoreChoice> storeChoiceNamed(const std::string& word) {
    if (word == "memory") return StoreChoice{StoreChoice::Kind::Memory, {}};
    if (word == "sqlite") return StoreChoice{StoreChoice::Kind::Sqlite, {}};
    return std::nullopt;
}

}  // namespace sim
