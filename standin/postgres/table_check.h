// Whether an existing table holds a declared keyed file as table_layout.h
// lays it out: a column of the right type for each field, the field's type
// and width as lookup_fields records them, and each key's sort key column
// indexed on (sort key, _record). Read from the catalog, so that a form
// finds out at its start, not at its first keystroke.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "standin/postgres/connection.h"
#include "standin/postgres/table_layout.h"
#include "standin/keyed/database_check.h"
#include "standin/keyed/record_store.h"

namespace standin::postgres {

// Nothing when the table is fit to read; else what is wrong, in a sentence,
// naming the field or key at fault. A failing connection is said as such.
std::optional<StoreError> checkTable(Connection& connection, const TableLayout& layout);

// Each valid B-tree index of table `oid`, by name, with its key columns
// named: a column by its name, a string key's sort key expression
// (TableLayout::sortKeyExpression) of one of `fields` by its sort key
// column's name, a string's sort key column indexed as it is, or any other
// expression, by a name no column has. Nothing, and `error`, when the
// catalog cannot be read.
std::optional<std::vector<layout::TableIndex>> indexesOf(Connection& connection, const std::string& oid,
                                                         const std::vector<FieldSpec>& fields, std::string& error);

// What a table that is neither imported nor adopted (it has no _record
// column) says: and the command that adopts it.
std::string notAdoptedMessage(const Connection& connection, const std::string& table);

// The character set the table records ("" for none: Windows-1252);
// nothing when the server could not say (its error is the connection's).
std::optional<std::string> tableCharset(Connection& connection, const TableLayout& layout);

// Whether the table's record count is kept (its row in the counts table and
// the triggers that keep it are there); a table made before the count was
// kept has its rows counted instead. False when the catalog cannot be read.
bool countIsKept(Connection& connection, const TableLayout& layout);

}  // namespace standin::postgres
