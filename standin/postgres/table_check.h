// Whether an existing table holds a declared keyed file as table_layout.h
// lays it out: a column of the right type for each field, the field's type
// and width as lookup_fields records them, and each key's sort key column
// indexed on (sort key, _record). Read from the catalog, so that a form
// finds out at its start, not at its first keystroke.
#pragma once

#include <optional>
#include <string>

#include "standin/postgres/connection.h"
#include "standin/postgres/table_layout.h"
#include "standin/keyed/record_store.h"

namespace standin::postgres {

// Nothing when the table is fit to read; else what is wrong, in a sentence,
// naming the field or key at fault. A failing connection is said as such.
std::optional<StoreError> checkTable(Connection& connection, const TableLayout& layout);

// Whether the table's record count is kept (its row in the counts table and
// the triggers that keep it are there); a table made before the count was
// kept has its rows counted instead. False when the catalog cannot be read.
bool countIsKept(Connection& connection, const TableLayout& layout);

}  // namespace standin::postgres
