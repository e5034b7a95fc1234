#include "standin/sqlite/sqlite_schema.h"

#include <algorithm>
#include <map>

#include "standin/keyed/adoption.h"
#include "standin/keyed/database_check.h"
#include "standin/keyed/database_layout.h"
#include "standin/keyed/sort_key.h"
#include "standin/sqlite/sqlite_handles.h"
#include "standin/sqlite/sqlite_write_rules.h"
#include "standin/values/charset.h"

namespace standin::sqlite {
namespace {

// createTable writes these words and checkTable compares them with a column's declared type after
// upper(), so they must stay in capitals.
const char* columnType(ValueType type) {
    switch (type) {
        case ValueType::String: return "TEXT";
        case ValueType::Long: return "INTEGER";
        case ValueType::Real: return "REAL";
    }
    return "";
}

// SQLite's own rules for a declared type's affinity: what it stores a
// column's values as.
const char* affinityOf(const std::string& declared) {
    std::string type;
    for (char c : declared) type += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (type.find("INT") != std::string::npos) return "INTEGER";
    if (type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
        type.find("TEXT") != std::string::npos) {
        return "TEXT";
    }
    if (type.empty() || type.find("BLOB") != std::string::npos) return "BLOB";
    if (type.find("REAL") != std::string::npos || type.find("FLOA") != std::string::npos ||
        type.find("DOUB") != std::string::npos) {
        return "REAL";
    }
    return "NUMERIC";
}

// Changes ASCII letters only, whatever the locale: 'a' (97) becomes 'A' (65), and bytes of other
// characters stay as they are.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return text;
}

}  // namespace

// What SQLite tables call things; the rest of the layout is every
// database store's (standin/keyed/database_layout.h).
const layout::Names kNames{"_sort_", "_sortnc_", "_lookupfield_fields"};

// Taken from kNames so that the SQL here and the layout checks, which are given kNames, mean the
// same table.
const char* const kFieldsTable = kNames.fieldsTable;
const char* const kCountsTable = layout::kCountsTable;

namespace {

using layout::literal;

// Table `customers` gives `_lookupfield_count_customers_insert` and
// `_lookupfield_count_customers_delete`. keptCountQuery looks for the very names recordCount made,
// so both must build them here.
std::string countTrigger(const std::string& table, bool insert) {
    return "_lookupfield_count_" + table + (insert ? "_insert" : "_delete");
}

}  // namespace

void recordCount(sqlite3* db, const std::string& table, int64_t records) { recordCount(db, table, records, UniqueColumns{}); }

void recordCount(sqlite3* db, const std::string& table, int64_t records, const UniqueColumns& unique) {
    const std::string what = "cannot count table " + table;
    // `replaced`: the rows an INSERT OR REPLACE about to run takes the place
    // of (sqlite_write_rules.h).
    execute(db,
            std::string("CREATE TABLE IF NOT EXISTS ") + kCountsTable +
                " (table_name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, records INTEGER NOT NULL,"
                " replaced INTEGER NOT NULL DEFAULT 0)",
            what);
    bool noted = false;
    forEachRow(db, std::string("PRAGMA table_info(") + kCountsTable + ")", what,
               [&](sqlite3_stmt* info) { noted = noted || columnText(info, 1) == "replaced"; });
    if (!noted) {
        execute(db, std::string("ALTER TABLE ") + kCountsTable + " ADD COLUMN replaced INTEGER NOT NULL DEFAULT 0", what);
    }
    Statement set = prepare(db, std::string("INSERT OR REPLACE INTO ") + kCountsTable + " (table_name, records) VALUES (?1, ?2)",
                            what);
    bindText(set.get(), 1, table);
    sqlite3_bind_int64(set.get(), 2, records);
    if (sqlite3_step(set.get()) != SQLITE_DONE) throw StoreError(what + ": " + lastError(db));
    for (const std::string& trigger : countTriggers(table, unique)) execute(db, trigger, what);
}

// Gives back a bound statement ready to step, or an empty one when no count is kept: no counts
// table, a trigger gone, or no row for the table. Only a failed read throws.
Statement keptCountQuery(sqlite3* db, const std::string& table, const std::string& what) {
    if (!tableExists(db, kCountsTable)) return {};
    // Both triggers must be there, on this table, for the count to be right.
    Statement triggers = prepare(db,
                                 "SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1"
                                 " COLLATE NOCASE AND name IN (?2, ?3)",
                                 what);
    bindText(triggers.get(), 1, table);
    bindText(triggers.get(), 2, countTrigger(table, true));
    bindText(triggers.get(), 3, countTrigger(table, false));
    if (sqlite3_step(triggers.get()) != SQLITE_ROW) throw StoreError(what + ": " + lastError(db));
    if (sqlite3_column_int64(triggers.get(), 0) != 2) return {};
    Statement kept = prepare(db, std::string("SELECT records FROM ") + kCountsTable + " WHERE table_name = ?1", what);
    bindText(kept.get(), 1, table);
    {
        // The step is a trial to see that a row is there. The reset rewinds the statement, so the
        // caller's first step gets the row and no read stays open meanwhile.
        ResetOnExit reset(kept.get());
        const int rc = sqlite3_step(kept.get());
        if (rc == SQLITE_DONE) return {};
        if (rc != SQLITE_ROW) throw StoreError(what + ": " + lastError(db));
    }
    return kept;  // a reset keeps its binding
}

std::string orderColumn(const FieldSpec& field, bool nocase) { return layout::sortColumn(kNames, field, nocase); }

std::string columnAffinity(const std::string& declared) { return affinityOf(declared); }

std::string notAdoptedMessage(const std::string& path, const std::string& table) {
    return adoption::notAdoptedMessage("table " + table + " of database " + path, path, table);
}

namespace {

// The order column a table made before stored sort keys had for the key.
std::string formerOrderColumn(const FieldSpec& field, bool nocase) {
    if (nocase) return "_order_" + field.name + "_nocase";
    const std::string_view name = field.name;
    // Without the suffix, the case-keeping column of field `x_nocase` would be `_order_x_nocase`,
    // the same as the case-ignoring column of `x`. Names ending in `_exact` need it too:
    // `x_nocase_exact` would otherwise meet `_order_x_nocase_exact`, the column of `x_nocase`.
    const bool wouldMeet = name.ends_with("_nocase") || name.ends_with("_exact");
    return "_order_" + field.name + (wouldMeet ? "_exact" : "");
}

// The name that reads the table's rowid: the first of SQLite's three that
// no column of the table takes for itself; empty when the table has no
// rowid (WITHOUT ROWID) or every name is a column's. A table with a
// PRIMARY KEY of its own may be either kind: SQLite's table list says
// which (an SQLite too old to have one says nothing, and the rowid goes
// unused).
std::string rowidName(sqlite3* db, const std::string& table, bool primaryKeyIndex,
                      const std::map<std::string, std::string>& columns, const std::string& what) {
    if (primaryKeyIndex) {
        bool rowidTable = false;
        forEachRow(db, "PRAGMA table_list(" + quoted(table) + ")", what, [&](sqlite3_stmt* listed) {
            if (columnText(listed, 2) == "table" && sqlite3_column_int64(listed, 4) == 0) rowidTable = true;
        });
        if (!rowidTable) return {};
    }
    for (const char* name : {"rowid", "_rowid_", "oid"}) {
        const bool taken = std::any_of(columns.begin(), columns.end(),
                                       [&](const auto& column) { return layout::sameAsciiName(column.first, name); });
        if (!taken) return name;
    }
    return {};
}

}  // namespace

// Index names are the database's, not the table's: the table's length comes
// first so that no other table and column give the same name (`a` with
// `b__order_c` and `a__order_b` with `c` would, joined plainly).
std::string indexName(const std::string& table, const std::string& column) {
    // Table `a` with column `b_c` gives `index1_a_b_c`, table `a_b` with column `c` gives
    // `index3_a_b_c`; without the length both would be the same name.
    return "index" + std::to_string(table.size()) + "_" + table + "_" + column;
}

std::string typeText(const FieldSpec& field) { return layout::typeText(field); }

// keyIndexQuery and a message in checkTable spell this name out as _record, so they have to change
// along with it.
const char* const kRecordColumn = layout::kRecordColumn;

// Takes the table as ?1 and the order column as ?2, and gives at most one index name. The index
// info is joined twice to test two places: the order column must come first and the record number
// second, so that equal keys are read in record order. Further columns do no harm, but a partial
// index is passed over, as it may lack records.
const char* keyIndexQuery() {
    return "SELECT il.name FROM pragma_index_list(?1) AS il, pragma_index_info(il.name) AS first,"
           " pragma_index_info(il.name) AS second WHERE first.seqno = 0 AND first.name = ?2"
           " AND second.seqno = 1 AND second.name = '_record' AND il.partial = 0"
           " ORDER BY il.name LIMIT 1";
}

// Runs parallel to orderColumns: both walk the same list from layout, so entry i here belongs to
// the column named at i there.
std::vector<size_t> orderColumnKeys(const FileSchema& schema) {
    std::vector<size_t> keys;
    for (const layout::SortColumn& column : layout::sortColumns(kNames, schema).columns) keys.push_back(column.firstKey);
    return keys;
}

std::vector<std::string> orderColumns(const FileSchema& schema) {
    std::vector<std::string> columns;
    for (const layout::SortColumn& column : layout::sortColumns(kNames, schema).columns) columns.push_back(column.name);
    return columns;
}

bool tableExists(sqlite3* db, const std::string& table) {
    // SQLite's names ignore ASCII letter case: "Customers" is "customers".
    Statement query = prepare(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                              "cannot read the database");
    sqlite3_bind_text(query.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(query.get());
    // Only a row or a clean end is an answer. Anything else, such as a locked database, must not
    // be taken for a missing table.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw StoreError("cannot read the database: " + lastError(db));
    return rc == SQLITE_ROW;
}

void dropTable(sqlite3* db, const std::string& table) {
    // The table's triggers go with it.
    execute(db, "DROP TABLE IF EXISTS " + quoted(table), "cannot drop table " + table);
    if (tableExists(db, kCountsTable)) {
        Statement forget = prepare(db, std::string("DELETE FROM ") + kCountsTable + " WHERE table_name = ?1",
                                   "cannot drop table " + table);
        bindText(forget.get(), 1, table);
        if (sqlite3_step(forget.get()) != SQLITE_DONE) throw StoreError("cannot drop table " + table + ": " + lastError(db));
    }
    if (tableExists(db, layout::kCharsetsTable)) {
        Statement forget = prepare(db, std::string("DELETE FROM ") + layout::kCharsetsTable + " WHERE table_name = ?1",
                                   "cannot drop table " + table);
        bindText(forget.get(), 1, table);
        if (sqlite3_step(forget.get()) != SQLITE_DONE) throw StoreError("cannot drop table " + table + ": " + lastError(db));
    }
    if (tableExists(db, kFieldsTable)) {
        Statement forget = prepare(db, std::string("DELETE FROM ") + kFieldsTable + " WHERE table_name = ?1 COLLATE NOCASE",
                                   "cannot drop table " + table);
        sqlite3_bind_text(forget.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(forget.get()) != SQLITE_DONE) throw StoreError("cannot drop table " + table + ": " + lastError(db));
    }
}

// The fields table is shared by all tables of the database and may be there already; the table
// itself must not be, or its CREATE TABLE fails.
void createTable(sqlite3* db, const FileSchema& schema, const std::string& table) {
    execute(db,
            std::string("CREATE TABLE IF NOT EXISTS ") + kFieldsTable +
                " (table_name TEXT NOT NULL, field TEXT NOT NULL, position INTEGER NOT NULL,"
                " type TEXT NOT NULL, width INTEGER NOT NULL, PRIMARY KEY (table_name, field))",
            "cannot create table " + std::string(kFieldsTable));
    // In a WITHOUT ROWID table an INTEGER PRIMARY KEY is not filled in by SQLite, so every insert
    // has to give the record number.
    std::string sql = "CREATE TABLE " + quoted(table) + " (" + kRecordColumn + " INTEGER PRIMARY KEY NOT NULL";
    for (const FieldSpec& field : schema.fields) sql += ", " + quoted(field.name) + " " + columnType(field.type);
    // SQLite compares blobs byte by byte, with no collation or conversion, so the order of the
    // index is the byte order of the stored sort keys.
    for (const std::string& column : orderColumns(schema)) sql += ", " + quoted(column) + " BLOB";
    execute(db, sql + ") WITHOUT ROWID", "cannot create table " + table);
}

// The order column followed by the record number is the shape keyIndexQuery asks for; an index of
// another shape would not be found as a key.
void createIndexes(sqlite3* db, const FileSchema& schema, const std::string& table) {
    for (const std::string& column : orderColumns(schema)) {
        execute(db, "CREATE INDEX " + quoted(indexName(table, column)) + " ON " + quoted(table) + " (" +
                        quoted(column) + ", " + kRecordColumn + ")",
                "cannot index table " + table);
    }
}

void recordCharset(sqlite3* db, const std::string& table, Charset charset) {
    const std::string what = "cannot describe table " + table;
    execute(db,
            std::string("CREATE TABLE IF NOT EXISTS ") + layout::kCharsetsTable +
                " (table_name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, charset TEXT NOT NULL)",
            what);
    Statement set = prepare(db, std::string("INSERT OR REPLACE INTO ") + layout::kCharsetsTable +
                                    " (table_name, charset) VALUES (?1, ?2)",
                            what);
    bindText(set.get(), 1, table);
    sqlite3_bind_text(set.get(), 2, charsetName(charset), -1, SQLITE_STATIC);
    if (sqlite3_step(set.get()) != SQLITE_DONE) throw StoreError(what + ": " + lastError(db));
}

std::string recordedCharset(sqlite3* db, const std::string& table, const std::string& what) {
    if (!tableExists(db, layout::kCharsetsTable)) return {};
    Statement query = prepare(db, std::string("SELECT charset FROM ") + layout::kCharsetsTable + " WHERE table_name = ?1",
                              what);
    bindText(query.get(), 1, table);
    const int rc = sqlite3_step(query.get());
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) throw StoreError(what + ": " + lastError(db));
    return columnText(query.get(), 0);
}

// Replaces the rows of fields with the same names, but leaves those of fields the schema no longer
// has; dropTable clears these.
void recordFieldTypes(sqlite3* db, const FileSchema& schema, const std::string& table) {
    Statement insert = prepare(db,
                               std::string("INSERT OR REPLACE INTO ") + kFieldsTable +
                                   " (table_name, field, position, type, width) VALUES (?1, ?2, ?3, ?4, ?5)",
                               "cannot describe table " + table);
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const FieldSpec& field = schema.fields[i];
        // describeTable reads these same words back, and takes any word but "long" and "real" for
        // a string.
        const char* type = field.type == ValueType::String ? "string" : field.type == ValueType::Long ? "long" : "real";
        sqlite3_bind_text(insert.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.get(), 2, field.name.data(), static_cast<int>(field.name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert.get(), 3, static_cast<int64_t>(i + 1));
        // The type points at a string literal, which outlives the statement, so SQLite need not
        // copy it.
        sqlite3_bind_text(insert.get(), 4, type, -1, SQLITE_STATIC);
        sqlite3_bind_int64(insert.get(), 5, field.type == ValueType::String ? field.width : 0);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) throw StoreError("cannot describe table " + table + ": " + lastError(db));
        // The next round's binds are refused unless the statement is reset first.
        sqlite3_reset(insert.get());
    }
}

CheckedTable checkTable(sqlite3* db, const FileSchema& schema, const std::string& table, const std::string& path) {
    const std::string unreadable = "cannot read database " + path;
    // The catalog is read with PRAGMA statements rather than their table-valued
    // functions: each of those builds a virtual table the first time a
    // connection uses it, which costs more than the query. A PRAGMA takes
    // no parameter, so the names go in quoted; no table's name holds a 0x00
    // byte, which would end the statement's text.
    if (table.find('\0') != std::string::npos) throw StoreError("no table " + table + " in database " + path);
    // The column names and their declared types.
    std::map<std::string, std::string> columns;
    bool recordIsKey = false;  // _record is (part of) the table's primary key
    forEachRow(db, "PRAGMA table_info(" + quoted(table) + ")", unreadable, [&](sqlite3_stmt* info) {
        columns[columnText(info, 1)] = upper(columnText(info, 2));
        if (columnText(info, 1) == kRecordColumn && sqlite3_column_int64(info, 5) > 0) recordIsKey = true;
    });
    if (columns.empty()) throw StoreError("no table " + table + " in database " + path);
    layout::TableFacts facts;
    facts.table = table;
    // Widths and sort keys are the character set's: a table of the other
    // one is not looked at further.
    if (auto wrong = layout::checkCharset(recordedCharset(db, table, unreadable), processCharset(), facts)) throw *wrong;
    for (const auto& [name, type] : columns) facts.columns.insert(name);
    if (!columns.contains(kRecordColumn)) {
        if (auto wrong = layout::checkFormerLayout(kNames, schema, facts, formerOrderColumn)) throw *wrong;
        throw StoreError(notAdoptedMessage(path, table));
    }

    // Tables made before the fields table recorded widths lack some rows:
    // their columns' types are checked alone.
    facts.everyFieldRecorded = false;
    if (tableExists(db, kFieldsTable)) {
        Statement recorded = prepare(db, std::string("SELECT field, type, width FROM ") + kFieldsTable +
                                             " WHERE table_name = ?1 COLLATE NOCASE",
                                     unreadable);
        bindText(recorded.get(), 1, table);
        int rc;
        while ((rc = sqlite3_step(recorded.get())) == SQLITE_ROW) {
            facts.recorded[columnText(recorded.get(), 0)] = {columnText(recorded.get(), 1),
                                                             sqlite3_column_int64(recorded.get(), 2)};
        }
        if (rc != SQLITE_DONE) throw StoreError(unreadable + ": " + lastError(db));
    }
    // Plain indexes only, by name: a partial one does not hold every record.
    std::vector<std::string> indexNames;
    bool primaryKeyIndex = false;  // a PRIMARY KEY other than the rowid's own, or a WITHOUT ROWID table's
    forEachRow(db, "PRAGMA index_list(" + quoted(table) + ")", unreadable, [&](sqlite3_stmt* listed) {
        if (sqlite3_column_int64(listed, 4) == 0) indexNames.push_back(columnText(listed, 1));
        if (columnText(listed, 3) == "pk") primaryKeyIndex = true;
    });
    std::sort(indexNames.begin(), indexNames.end());
    for (const std::string& name : indexNames) {
        facts.indexes.push_back({name, {}});
        // In the index's column order; an expression's column has no name:
        // it is no column's.
        forEachRow(db, "PRAGMA index_info(" + quoted(name) + ")", unreadable, [&](sqlite3_stmt* info) {
            facts.indexes.back().columns.push_back(columnText(info, 2));
        });
    }

    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const FieldSpec& field = schema.fields[i];
        auto column = columns.find(field.name);
        if (column == columns.end()) {
            throw StoreError("table " + table + " has no column " + field.name, StoreError::Part::Field, i);
        }
        // A table of the application's, adopted, declares its columns as
        // it likes (VARCHAR(40), BIGINT): what counts is how SQLite keeps
        // the values.
        if (affinityOf(column->second) != std::string_view(columnType(field.type))) {
            throw StoreError("column " + field.name + " of table " + table + " is " +
                                 (column->second.empty() ? "untyped" : column->second) + ", field " + field.name +
                                 " is " + typeText(field),
                             StoreError::Part::Field, i);
        }
        if (auto wrong = layout::checkRecordedField(kNames, schema, i, facts)) throw *wrong;
    }

    layout::KeyIndexes indexes = layout::checkKeyIndexes(kNames, schema, facts);
    if (indexes.error) throw *indexes.error;
    CheckedTable checked;
    checked.keyIndexes = std::move(indexes.names);
    if (!recordIsKey) checked.rowid = rowidName(db, table, primaryKeyIndex, columns, unreadable);
    return checked;
}

}  // namespace standin::sqlite
