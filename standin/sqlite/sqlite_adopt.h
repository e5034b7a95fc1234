// A table an application already has, adopted in place so that forms read
// it as they read an imported one, while the application writes it as
// before:
// - `_record`, the record number: the row's rowid, a column of its own with
//   a unique index, set by a trigger for each row the application adds or
//   renumbers, and put back when another program writes it: always equal
//   to the rowid, by which a read of a record finds its row;
// - per key a sort key column (`_sort_F`, `_sortnc_F`) and its index on
//   (sort key, _record), filled from the rows as the runtime reads them and
//   kept by the order triggers (sqlite_write_rules.h);
// - the fields' types and widths in `_lookupfield_fields`, the count in
//   `_lookupfield_counts` with its triggers;
// - a row in `_lookupfield_adopted`, which says what was added and lets it
//   all be taken away again.
// No row is copied: the columns are added to the table itself (ALTER
// TABLE) and filled by one UPDATE. A database in a rollback journal goes
// into the write-ahead log (unless asked to keep its journal), where a
// form's read takes no file lock; the last adopted table taken away puts
// the journal back.
//
// Refused before anything changes: a view or a WITHOUT ROWID table (there
// is no rowid to number its rows by); a table lookup-sim import made (it is
// read as it is); a key on a column that is no field (a BLOB or NUMERIC
// column, or a name a scenario cannot write) or on a real (the order
// triggers would refuse every one of the application's writes of it); a
// rowid outside 1..4294967295.
#pragma once

#include "standin/keyed/store_registry.h"

namespace standin::sqlite {

AdoptReport adoptTable(const std::string& path, const std::string& table, const AdoptRequest& request);
AdoptReport unadoptTable(const std::string& path, const std::string& table);

}  // namespace standin::sqlite
