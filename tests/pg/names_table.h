// The table of names the PostgreSQL load test, replica test and pooler
// benchmark read: the same records on the server and in memory, so that a
// form over either can be compared key by key.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "standin/keyed/keyed_file.h"
#include "standin/postgres/postgres_file.h"
#include "tests/pg/lookup_form.h"

namespace pgtest {

// An environment variable's value, or "" where it is not set.
inline std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The connection string of one server on its socket folder and port.
inline std::string serverConninfo(const std::string& host, const std::string& port) {
    return "host='" + host + "' port=" + port;
}

// The records: each key with its number as the code.
inline void fillNames(KeyedFile& file, const std::vector<std::string>& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        file.field(0).assignText(keys[i]);
        file.field(1).assignInteger(static_cast<int64_t>(i + 1));
        file.appendBuffer();
    }
}

// Makes the table `names` in `schema` (which exists) on the server of
// `conninfo`, through the store as a scenario makes its own, holding `keys`.
// Throws what the store throws.
inline void makeNamesTable(const std::string& conninfo, const std::string& schema,
                           const std::vector<std::string>& keys) {
    KeyedFile file("names");
    declareNames(file);
    standin::createPostgresTable(file, standin::makePostgresConnections(), conninfo, "names", true, schema);
    fillNames(file, keys);
    file.finishFilling();
}

}  // namespace pgtest
