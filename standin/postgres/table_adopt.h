// A table an application already has, adopted in place so that forms read
// it as they read an imported one (table_layout.h), while the application
// goes on writing it with its own SQL:
// - `_record`, the record number: a bigint column with a unique index,
//   numbered for the rows there by one UPDATE and for each row the
//   application adds by its default, the next value of a sequence of the
//   adoption's own (1 to 4294967295, owned by the column);
// - per string field `_bytes_F`, the exact bytes column the reads take
//   (NULL: the application's texts are the server's own);
// - per key a sort key column (`_sort_F`, `_sortnc_F`) and its index on
//   (sort key, _record), filled by the same UPDATE (the application's own
//   triggers do not fire for it) and kept by the order trigger
//   (write_rules.h) for every row written after;
// - the fields' types and widths in `lookup_fields`, the count in
//   `_lookupfield_counts` with its triggers, the character set in
//   `_lookupfield_charsets`;
// - a row in `_lookupfield_adopted`, which says what was adopted, so that a
//   second run changes nothing and `unadoptPostgresTable` takes it all away.
// All of it in one transaction, in the table's own schema; no row is
// copied anywhere.
//
// Refused before anything changes: a view, a materialized view, a foreign
// or partitioned table, a table with inheritance children or parents, a
// temporary table; a table with rules or row security (either could keep
// the UPDATE from numbering every row); a table that has a `_record` column
// (an imported one, read as it is), or a column or trigger of a name the
// adoption would add; a key on a column that is no field (a type reads do
// not take, a name a scenario cannot write, a generated column, whose value
// the order trigger cannot see); a UTF-8 adoption in a database of another
// encoding.
#pragma once

#include <string>

#include "standin/keyed/store_registry.h"

namespace standin::postgres {

AdoptReport adoptPostgresTable(const std::string& conninfo, const std::string& table, const AdoptRequest& request);
AdoptReport unadoptPostgresTable(const std::string& conninfo, const std::string& table);

}  // namespace standin::postgres
