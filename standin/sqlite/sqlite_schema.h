// How a keyed file sits in a SQLite table, readable by any SQLite tool:
// `_record`, the record number, as the primary key of a table WITHOUT
// ROWID; a column per field, named after it (TEXT in UTF-8 for a string,
// INTEGER for a long, REAL for a real; NULL is how a real NaN is kept); and
// for each key an order column `_sort_FIELD` (or `_sortnc_FIELD` for a
// nocase key on a string; a number has no case) holding the value's stored
// sort key (sort_key.h: as long as the value, not the field), with an index
// on (order column, _record). That index is the key's order, ties by record
// number, so that "the record after this one" is one seek however many
// records share a key value. The table `_lookupfield_fields` records each
// field's type and width, so that a scenario declaring the file can be
// checked against the table.
//
// Why this shape: the order column is the only way to the exact order of
// every store in a schema the stock shell can check (an index on a function
// of its own would fail the shell's integrity check). In a rowid table the
// record number would sit in every index entry twice (once to make the seek
// past a tie one seek, once as the rowid); here it is there once.
//
// Tables made before the sort keys were stored at their value's length had
// `_order_FIELD` columns of padded keys: the check says to import them again.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "standin/keyed/record_store.h"
#include "standin/sqlite/sqlite_handles.h"
#include "standin/values/charset.h"

namespace standin::sqlite {

extern const char* const kFieldsTable;
// Each table's record count, kept by triggers on the table as rows come and
// go, so that a count is one indexed lookup rather than a scan.
extern const char* const kCountsTable;

std::string orderColumn(const FieldSpec& field, bool nocase);
// "INTEGER", "TEXT", "REAL", "BLOB" or "NUMERIC": how SQLite keeps the
// values of a column declared so.
std::string columnAffinity(const std::string& declared);
// What a table that a form cannot read, being neither imported nor
// adopted, says: and the command that adopts it.
std::string notAdoptedMessage(const std::string& path, const std::string& table);
std::string indexName(const std::string& table, const std::string& column);
// "string 12", "long", "real".
std::string typeText(const FieldSpec& field);

// The record number's column.
extern const char* const kRecordColumn;
// The name of the index on (?2, _record) of table ?1: a key's index, the
// one a read of the key seeks in.
const char* keyIndexQuery();

// The order columns of the schema's keys, each once, in key order.
std::vector<std::string> orderColumns(const FileSchema& schema);
// Beside each of those columns, the first key whose column it is: the key
// whose values fill it.
std::vector<size_t> orderColumnKeys(const FileSchema& schema);

// Creates the table (and the fields table when missing) in the open
// transaction; the indexes come after the records.
void createTable(sqlite3* db, const FileSchema& schema, const std::string& table);
void createIndexes(sqlite3* db, const FileSchema& schema, const std::string& table);
void recordFieldTypes(sqlite3* db, const FileSchema& schema, const std::string& table);
// The character set the table's texts and sort keys are in, a row of
// `_lookupfield_charsets` (database_check.h); the check refuses a table of
// the other set than the process's.
void recordCharset(sqlite3* db, const std::string& table, Charset charset);
// What that row says: "" when there is none (Windows-1252).
std::string recordedCharset(sqlite3* db, const std::string& table, const std::string& what);
// Records the table's count and makes the triggers that keep it as other
// programs insert and delete rows (in the open transaction).
struct UniqueColumns;
void recordCount(sqlite3* db, const std::string& table, int64_t records);
void recordCount(sqlite3* db, const std::string& table, int64_t records, const UniqueColumns& unique);
// The statement that reads the kept count of `table` (one row, one column),
// or an empty one when the table has no kept count (it was made before the
// count was kept, or its triggers are gone): it is then counted.
Statement keptCountQuery(sqlite3* db, const std::string& table, const std::string& what);
bool tableExists(sqlite3* db, const std::string& table);
void dropTable(sqlite3* db, const std::string& table);

// What checkTable found that the reads are made from.
struct CheckedTable {
    std::vector<std::string> keyIndexes;  // each key's index, one per key
    // The name the table's rowid answers to where the table keeps `_record`
    // beside its rowid, equal to it (an adopted table): a read by record
    // then finds its row by the rowid, in one seek, rather than through
    // `_record`'s index and then the rowid. Empty where `_record` is the
    // table's own key (an imported table) or no rowid can be named.
    std::string rowid;
};

// Checks the table against the schema: a column of the right type for each
// field (and width, where the fields table records it), and an index on
// each key's order column. Throws StoreError naming the field or key at
// fault.
CheckedTable checkTable(sqlite3* db, const FileSchema& schema, const std::string& table, const std::string& path);

}  // namespace standin::sqlite
