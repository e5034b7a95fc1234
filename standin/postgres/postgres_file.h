// For a host on the stand-in runtime: keyed files whose records are the rows
// of a table on a PostgreSQL server, read through libpq. Declare the file's
// fields and keys first, then either open a table that exists (made by
// `lookup-sim import`, or by the sibling call) or make one from the records
// appended to the file. The files of one form share its PostgreSQL
// connections, one a database:
//
//     auto databases = standin::makePostgresConnections();
//     KeyedFile file("customers");
//     file.addField("name", BoundValue::makeString(40));
//     file.addKey("byname", 0, true);
//     standin::openPostgresTable(file, databases, "host=db.example dbname=shop", "customers");
//
// The connection string (or postgresql:// URI) is libpq's; a password comes
// from libpq's own places (PGPASSFILE, ~/.pgpass, PGPASSWORD) and no message
// ever shows it.
#pragma once

#include <memory>
#include <string>

#include "standin/keyed/keyed_file.h"

namespace standin {
namespace postgres {
class Connections;
}

std::shared_ptr<postgres::Connections> makePostgresConnections();

// Reads from table `table` (in `schema`, or where the search path finds it)
// from now on. Throws StoreError (record_store.h) when the server cannot be
// reached, or the table, a field's column or a key's index is missing or
// does not fit the declaration.
void openPostgresTable(KeyedFile& file, const std::shared_ptr<postgres::Connections>& databases,
                       const std::string& conninfo, const std::string& table, const std::string& schema = {});

// Makes table `table` anew from the records appended to the file from now
// on, in one transaction, committed with its indexes by
// file.finishFilling(). With `replace` false, a table of that name that
// exists already is a StoreError.
void createPostgresTable(KeyedFile& file, const std::shared_ptr<postgres::Connections>& databases,
                         const std::string& conninfo, const std::string& table, bool replace,
                         const std::string& schema = {});

}  // namespace standin
