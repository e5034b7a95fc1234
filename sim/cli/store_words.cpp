#include "sim/cli/store_words.h"

#include "sim/scenario/scenario_words.h"

namespace sim {

std::optional<standin::StoreName> runStoreNamed(const std::string& word) {
    return standin::parseStoreName(word);
}

std::string storeChoiceWords() {
    std::vector<std::string> words;
    for (const std::string& scheme : standin::storeSchemes()) {
        words.push_back(standin::findStore(scheme)->scratchWords());
    }
    return joinedWithOr(words);
}

}  // namespace sim
