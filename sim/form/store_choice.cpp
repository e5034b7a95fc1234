/*
 * Recognises a store word by passing it to the registry's parser.
 */
#include "sim/form/store_choice.h"

namespace sim {

std::optional<standin::StoreName> runStoreNamed(const std::string& word) {
    return standin::parseStoreName(word);
}

}  // namespace sim
