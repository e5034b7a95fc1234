#include "sim/cli/store_words.h"

#include "sim/scenario/scenario_words.h"
#include "sim/scenario/store_words.h"

namespace sim {

std::optional<standin::StoreName> runStoreNamed(const std::string& word) {
    std::optional<standin::StoreName> named = standin::parseStoreName(word);
    // A scratch place is made on the store: one that only reads has none.
    if (named && named->kind->writing() == nullptr) return std::nullopt;
    return named;
}

std::string storeChoiceWords() {
    std::vector<std::string> words;
    for (const std::string& scheme : standin::storeSchemes()) {
        if (standin::findStore(scheme)->writing() != nullptr) words.push_back(scratchWords(scheme));
    }
    return joinedWithOr(words);
}

}  // namespace sim
