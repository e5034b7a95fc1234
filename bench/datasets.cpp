/*
 * Generates the key texts the benchmarks load and the keystrokes they replay. Keys come either
 * from a seeded random generator or from the system's language table, which is read and converted
 * once and then shared by later calls. Keystrokes are cut out of keys the caller passes in, so
 * each typed text begins a key that exists. Seeds are fixed or given by the caller, so equal
 * arguments give equal data from run to run.
 */
#include "bench/datasets.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "standin/values/windows1252.h"

namespace bench {
namespace {

constexpr const char* kIsoTable = "/usr/share/iso-codes/json/iso_639-3.json";

// Sixteen syllables: three of them make 4096 stems, so keys share long
// prefixes; the number after the stem repeats about every second record.
constexpr const char* kSyllables[] = {"al", "an", "ar", "ba", "be", "ca", "co", "da",
                                      "de", "el", "en", "fa", "ka", "ma", "mo", "ra"};

std::vector<std::string> syntheticKeys(size_t count) {
    std::mt19937_64 random(12345);
    std::vector<std::string> keys;
    keys.reserve(count);
    // The 1 added keeps the modulus above zero when count is 1; a count of 1000 gives numbers 0 to
    // 500.
    const uint64_t distinct = count / 2 + 1;
    for (size_t i = 0; i < count; ++i) {
        const uint64_t r = random();
        std::string key;
        // Each syllable takes four of the low twelve bits and the number starts at bit 16, so stem
        // and number don't share bits. Low bits 0x210 give "al", "an", "ar".
        for (int s = 0; s < 3; ++s) key += kSyllables[(r >> (4 * s)) & 15];
        key += '-';
        key += std::to_string((r >> 16) % distinct);
        keys.push_back(std::move(key));
    }
    return keys;
}

std::vector<std::string> readLanguageNames() {
    std::ifstream in(kIsoTable);
    if (!in) throw std::runtime_error(std::string("cannot read ") + kIsoTable);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string json = whole.str();
    // The table is one object per language with a "name" member; the names
    // hold no escapes.
    std::vector<std::string> names;
    // The opening quote keeps out members whose names merely end in "name".
    const std::string marker = "\"name\": \"";
    for (size_t at = json.find(marker); at != std::string::npos; at = json.find(marker, at)) {
        at += marker.size();
        const size_t end = json.find('"', at);
        if (end == std::string::npos) break;
        auto converted = standin::utf8ToWindows1252(std::string_view(json).substr(at, end - at));
        // A name that doesn't convert is left out.
        if (converted) names.push_back(std::move(*converted));
        at = end;
    }
    // languageKeys divides by the size of this list, so it must not be empty.
    if (names.empty()) throw std::runtime_error("no language names found");
    return names;
}

std::vector<std::string> languageKeys(size_t count) {
    const std::vector<std::string>& names = languageNames();
    std::vector<std::string> keys;
    keys.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // With 8000 names, record 8000 is the first name followed by " 2".
        std::string key = names[i % names.size()];
        // Past the table's end the names come round again, numbered.
        if (i >= names.size()) key += " " + std::to_string(i / names.size() + 1);
        keys.push_back(std::move(key));
    }
    return keys;
}

}  // namespace

DatasetShape shapeOf(Dataset dataset) {
    switch (dataset) {
        case Dataset::Synthetic: return {"synthetic", 24, false};
        case Dataset::Languages: return {"languages", 64, true};
    }
    throw std::logic_error("unknown dataset");
}

std::vector<std::string> makeKeys(Dataset dataset, size_t count) {
    return dataset == Dataset::Synthetic ? syntheticKeys(count) : languageKeys(count);
}

const std::vector<std::string>& languageNames() {
    static const std::vector<std::string> names = readLanguageNames();
    return names;
}

std::vector<TypedKey> makeTypedKeys(const std::vector<std::string>& keys, size_t count, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<TypedKey> typed;
    // Skipped draws don't count, so keys must include one with two adjacent non-blank bytes among
    // its first seven.
    while (typed.size() < count) {
        const std::string& key = keys[random() % keys.size()];
        if (key.size() < 2) continue;
        // The prefix is one to six bytes and leaves a byte to type: a 4-byte key allows lengths 1
        // to 3.
        const size_t longest = key.size() - 1 < 6 ? key.size() - 1 : 6;
        const size_t length = 1 + random() % longest;
        // A typed blank is an editing key of its own; keep to ordinary bytes.
        if (key[length] == ' ' || key[length - 1] == ' ') continue;
        typed.push_back({key.substr(0, length), key[length]});
    }
    return typed;
}

}  // namespace bench
