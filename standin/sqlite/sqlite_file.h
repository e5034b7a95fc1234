// For a host on the stand-in runtime: keyed files whose records are the rows
// of a SQLite table. Declare the file's fields and keys first, then either
// open a table that exists (made by `lookup-sim import`, or by this same
// call's sibling) or make one from records appended to the file.
//
//     KeyedFile file("languages");
//     file.addField("name", BoundValue::makeString(64));
//     file.addKey("byname", 0, true);
//     standin::openSqliteTable(file, "lookup.db", "languages");
//
// The reads the library makes for one event share one read transaction;
// call file.idle() whenever the form waits for the user (after each event
// is worked off), so that the file holds nothing a writer elsewhere would
// wait for, and its next read sees what that writer committed.
#pragma once

#include <string>

#include "standin/keyed/keyed_file.h"

namespace standin {

// Reads from table `table` of the database at `path` from now on. Throws
// StoreError (record_store.h) when the database, the table, a field's column
// or a key's index is missing or does not fit the declaration.
void openSqliteTable(KeyedFile& file, const std::string& path, const std::string& table);

// Makes table `table` anew from the records appended to the file from now
// on, in one transaction, and reads from it once file.finishFilling() is
// called. With `replace` false, a table of that name that exists already is
// a StoreError. Until finishFilling, nothing is written for others to see.
void createSqliteTable(KeyedFile& file, const std::string& path, const std::string& table, bool replace);

}  // namespace standin
