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

// A transaction of reads in which a table is held (ACCESS SHARE, which
// only dropping or altering it waits for) while the catalog is read about
// it. An import replacing the table holds it from its DROP to its COMMIT:
// a read of the catalog by the table's number meanwhile finds the old
// table's rows, and whatever then opens the table by that number (the
// server's pg_get_indexdef does) waits for the import and finds no table
// ("could not open relation with OID"). Held by its name, the table is
// the one that stands once the import has done, and no import can drop it
// until the transaction ends.
class HeldTable {
  public:
    // `table` quoted and with its schema (TableLayout::table()). A
    // materialized view or a foreign table, which no import replaces and
    // which cannot be locked so, is read without being held.
    HeldTable(Connection& connection, const std::string& table);
    ~HeldTable();
    HeldTable(const HeldTable&) = delete;
    HeldTable& operator=(const HeldTable&) = delete;
    // False when the server failed (its message is the connection's).
    bool ok() const { return ok_; }
    // The table's number (oid, as text); empty when no table has the name.
    const std::string& oid() const { return oid_; }

  private:
    Connection& connection_;
    bool begun_ = false;
    bool ok_ = false;
    std::string oid_;
};

// Nothing when the table is fit to read; else what is wrong, in a sentence,
// naming the field or key at fault. A failing connection is said as such.
std::optional<StoreError> checkTable(Connection& connection, const TableLayout& layout);

// Each valid B-tree index of table `oid` (held: HeldTable), by name, with its key columns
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
