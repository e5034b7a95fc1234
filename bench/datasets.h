// The key texts the benchmarks load into lookup files: synthetic keys with
// shared prefixes and duplicates, and ISO 639-3 language names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

enum class Dataset { Synthetic, Languages };

struct DatasetShape {
    const char* name;
    uint32_t width;  // of the key field
    bool nocase;
};

DatasetShape shapeOf(Dataset dataset);

// `count` keys in the host's character set, in no particular order.
std::vector<std::string> makeKeys(Dataset dataset, size_t count);

// The language names of the system's ISO 639-3 table, in Windows-1252.
const std::vector<std::string>& languageNames();

// What a user types: the text before the cursor and the byte typed next,
// taken from keys of the file so that the search finds something.
struct TypedKey {
    std::string prefix;
    char byte;
};
std::vector<TypedKey> makeTypedKeys(const std::vector<std::string>& keys, size_t count, uint64_t seed);

}  // namespace bench
