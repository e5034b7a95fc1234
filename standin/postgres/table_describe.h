// What a PostgreSQL table made for a keyed file holds, read back from the
// catalog and lookup_fields (table_layout.h): the fields in their order,
// with their types and widths, and the keys whose sort key columns are
// indexed, so that a scenario can declare the file without guessing.
#pragma once

#include "standin/postgres/connection.h"
#include "standin/postgres/table_layout.h"
#include "standin/keyed/record_store.h"

namespace standin::postgres {

// The keys come in field order, a key that keeps letter case before one
// that ignores it (a number's key once). `name.schema` empty: where the
// search path finds the table. Throws StoreError when the server cannot be
// reached, the table is missing, or lookup_fields records none of its
// fields.
FileSchema describeTable(Connection& connection, const TableName& name);

}  // namespace standin::postgres

namespace standin {

// The same over a connection of its own to the database CONNINFO names.
FileSchema describePostgresTable(const std::string& conninfo, const std::string& table);
// The character set the table records: "" for none (Windows-1252).
std::string describedPostgresCharset(const std::string& conninfo, const std::string& table);

}  // namespace standin
