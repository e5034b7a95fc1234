// A PostgreSQL connection string as lookup-sim takes one (a scenario's
// `file NAME postgres CONNINFO`, `run --store postgres=CONNINFO`, an
// import's database): libpq's keyword=value form or a postgresql:// URI,
// never holding a password. A password in a scenario or on a command line
// would be read by whoever reads the file or the process list; libpq's own
// places (PGPASSFILE, ~/.pgpass, PGPASSWORD) supply it instead.
#pragma once

#include <optional>
#include <string>

namespace sim {

// What is wrong with the string, or nothing. Never quotes the string.
std::optional<std::string> postgresConninfoProblem(const std::string& conninfo);

// Whether the string parses as a connection string that sets a password.
bool conninfoHoldsPassword(const std::string& conninfo);

// Whether a target is written as a connection string (it holds `=`, or is
// a postgres:// or postgresql:// URI), whether or not libpq takes it.
bool looksLikeConninfo(const std::string& target);

// Whether an import's DB names a PostgreSQL database rather than a SQLite
// file: a postgres:// or postgresql:// URI, or keyword=value text libpq parses.
bool namesPostgresDatabase(const std::string& database);

}  // namespace sim
