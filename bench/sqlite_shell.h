// The import's floor, for the benchmarks that measure an import against it.
#pragma once

#include <string>

namespace bench {

// The stock sqlite3 shell loading `csv` (a names table: name, code) into a
// plain table of database `plain`, made anew, and indexing it as a nocase
// key is, journal and sync off. Seconds, or -1 where the shell is missing
// or fails.
double shellImport(const std::string& csv, const std::string& plain);

}  // namespace bench
