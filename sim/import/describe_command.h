// `lookup-sim describe DB TABLE`: the `file`, `field` and `key` lines a
// scenario declares an existing table's keyed file with, as `import` prints
// them for the table it made.
#pragma once

#include <ostream>
#include <string>

namespace sim {

// DB is a SQLite database file or a PostgreSQL CONNINFO. Returns the exit
// status: 0 printed, 2 the database or table cannot be read.
int runDescribe(const std::string& database, const std::string& table, std::ostream& out, std::ostream& err);

}  // namespace sim
