// What the tests read from a keyed file and nothing else should: every
// record number in a key's order, walked through the file's own browse
// without touching its buffer or read sequence. It reads the whole order,
// so it suits small files only.
#pragma once

#include <cstdint>
#include <vector>

#include "standin/keyed/keyed_file.h"

namespace standin {

inline std::vector<uint32_t> keyOrder(KeyedFile& file, const FileKey* key) {
    std::vector<uint32_t> order;
    StoreRow row = file.makeRow();
    for (StoreResult got = file.browseEnd(key, false, row); got == StoreResult::Ok;
         got = file.browseStep(key, file.placeOf(key, row), true, row)) {
        order.push_back(row.record);
    }
    return order;
}

}  // namespace standin
