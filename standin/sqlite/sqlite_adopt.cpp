#include "standin/sqlite/sqlite_adopt.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <map>

#include "standin/keyed/adoption.h"
#include "standin/keyed/database_layout.h"
#include "standin/keyed/sort_key.h"
#include "standin/sqlite/sqlite_handles.h"
#include "standin/sqlite/sqlite_schema.h"
#include "standin/sqlite/sqlite_write_rules.h"
#include "standin/values/charset.h"
#include "standin/values/windows1252.h"

namespace standin::sqlite {

namespace {

using adoption::kAdoptedTable;
using adoption::keysText;
using adoption::scenarioName;
using layout::literal;

int64_t number(sqlite3* db, const std::string& sql, const std::string& what) {
    int64_t n = 0;
    forEachRow(db, sql, what, [&](sqlite3_stmt* s) { n = sqlite3_column_int64(s, 0); });
    return n;
}

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

struct Column {
    std::string name;
    std::string declared;
    bool primaryKey = false;
};

struct TableFacts {
    std::vector<Column> columns;
    std::string rowidAlias;                  // the INTEGER PRIMARY KEY column, if any
    std::vector<std::vector<std::string>> unique;  // each plain unique index's columns
};

TableFacts factsOf(sqlite3* db, const std::string& table, const std::string& what) {
    TableFacts facts;
    int primaryColumns = 0;
    forEachRow(db, "PRAGMA table_info(" + quoted(table) + ")", what, [&](sqlite3_stmt* s) {
        facts.columns.push_back({columnText(s, 1), columnText(s, 2), sqlite3_column_int64(s, 5) > 0});
        if (facts.columns.back().primaryKey) ++primaryColumns;
    });
    for (const Column& c : facts.columns) {
        if (c.primaryKey && primaryColumns == 1 && upperText(c.declared) == "INTEGER") facts.rowidAlias = c.name;
    }
    std::vector<std::string> uniqueIndexes;
    forEachRow(db, "PRAGMA index_list(" + quoted(table) + ")", what, [&](sqlite3_stmt* s) {
        // Unique, and not partial: a partial one replaces only some rows.
        if (sqlite3_column_int64(s, 2) != 0 && sqlite3_column_int64(s, 4) == 0) uniqueIndexes.push_back(columnText(s, 1));
    });
    for (const std::string& index : uniqueIndexes) {
        std::vector<std::string> columns;
        bool expression = false;
        forEachRow(db, "PRAGMA index_info(" + quoted(index) + ")", what, [&](sqlite3_stmt* s) {
            if (sqlite3_column_type(s, 2) == SQLITE_NULL) expression = true;
            columns.push_back(columnText(s, 2));
        });
        if (!expression && !columns.empty()) facts.unique.push_back(columns);
    }
    return facts;
}

// The value as the store's reads take it (SqliteStore::decode), so that
// the sort key filled in is the one a read checks a row by.
void valueAsRead(sqlite3_value* stored, BoundValue& value, std::string& scratch) {
    const int type = sqlite3_value_type(stored);
    switch (value.type) {
        case ValueType::String: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(stored));
            const int length = sqlite3_value_bytes(stored);
            const std::string_view read = text == nullptr ? std::string_view() : std::string_view(text, static_cast<size_t>(length));
            // A UTF-8 table keeps its texts as written; a Windows-1252 one
            // as the form reads them, each character its byte.
            if (processCharset() == Charset::Utf8) {
                scratch.assign(read);
            } else {
                utf8ToWindows1252Lossy(read, scratch);
            }
            value.assignText(scratch);
            break;
        }
        case ValueType::Long:
            if (type == SQLITE_INTEGER) {
                value.assignInteger(sqlite3_value_int64(stored));
            } else {
                value.assignReal(type == SQLITE_NULL ? 0.0 : sqlite3_value_double(stored));
            }
            break;
        case ValueType::Real:
            value.realValue = type == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN() : sqlite3_value_double(stored);
            break;
    }
}

// lookupfield_sort_key(value, type, width, nocase): the stored sort key,
// for the one UPDATE that fills an adopted table's sort key columns. Only
// this connection has it: what it leaves in the table are plain blobs.
void sortKeyFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
    const std::string type = reinterpret_cast<const char*>(sqlite3_value_text(arguments[1]));
    const auto width = static_cast<uint32_t>(sqlite3_value_int64(arguments[2]));
    const bool nocase = sqlite3_value_int64(arguments[3]) != 0;
    BoundValue value = type == "long" ? BoundValue::makeLong() : type == "real" ? BoundValue::makeReal() : BoundValue::makeString(width);
    std::string scratch;
    valueAsRead(arguments[0], value, scratch);
    std::string key;
    storedSortKeyOfValue(value, nocase, width, key);
    sqlite3_result_blob(context, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// What adopt made of the table: the marker row's words.
struct Adopted {
    std::string keys;
    bool addedRecord = false;
};

std::optional<Adopted> adoptedOf(sqlite3* db, const std::string& table, const std::string& what) {
    if (!tableExists(db, kAdoptedTable)) return std::nullopt;
    Statement query = prepare(db, std::string("SELECT keys, added_record FROM ") + kAdoptedTable + " WHERE table_name = ?1",
                              what);
    bindText(query.get(), 1, table);
    const int rc = sqlite3_step(query.get());
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) throw StoreError(what + ": " + lastError(db));
    return Adopted{columnText(query.get(), 0), sqlite3_column_int64(query.get(), 1) != 0};
}

std::string recordTrigger(const std::string& table, bool insert) {
    return "_lookupfield_record_" + table + (insert ? "_insert" : "_update");
}

// The rows a row written may take the place of, by the table's own unique
// columns: its rowid and each plain unique index.
UniqueColumns uniqueColumnsOf(const TableFacts& facts) {
    UniqueColumns unique;
    std::string any = "rowid = NEW.rowid";
    std::vector<std::string> updatable;
    if (!facts.rowidAlias.empty()) updatable.push_back(quoted(facts.rowidAlias));
    for (const std::vector<std::string>& columns : facts.unique) {
        std::string all;
        for (const std::string& c : columns) {
            all += (all.empty() ? "" : " AND ") + quoted(c) + " = NEW." + quoted(c);
            if (std::find(updatable.begin(), updatable.end(), quoted(c)) == updatable.end()) updatable.push_back(quoted(c));
        }
        any += " OR (" + all + ")";
    }
    unique.insert = any;
    unique.updateOf.clear();
    for (const std::string& c : updatable) unique.updateOf += (unique.updateOf.empty() ? "" : ", ") + c;
    unique.update = "(" + any + ") AND rowid <> OLD.rowid";
    return unique;
}

class Transaction {
  public:
    explicit Transaction(sqlite3* db, const std::string& what) : db_(db) { execute(db, "BEGIN IMMEDIATE", what); }
    ~Transaction() {
        if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit(const std::string& what) {
        execute(db_, "COMMIT", what);
        open_ = false;
    }

  private:
    sqlite3* db_;
    bool open_ = true;
};

// The path as a shell word, for a command a message gives.
std::string shellWord(const std::string& path) {
    std::string word = "'";
    for (char c : path) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// The journal mode the database is in, as PRAGMA journal_mode names it
// ("wal", or a rollback journal's "delete", "truncate", ...).
std::string journalMode(sqlite3* db, const std::string& what) {
    std::string mode;
    forEachRow(db, "PRAGMA journal_mode", what, [&](sqlite3_stmt* s) { mode = columnText(s, 0); });
    return mode;
}

// Sets the journal mode, outside any transaction; what stopped it, or
// nothing when the database is in that mode now. Leaving the write-ahead
// log needs the database to itself.
std::optional<std::string> switchJournal(sqlite3* db, const char* mode) {
    std::string now;
    try {
        forEachRow(db, std::string("PRAGMA journal_mode = ") + mode, "cannot set the journal mode",
                   [&](sqlite3_stmt* s) { now = columnText(s, 0); });
    } catch (const StoreError& e) {
        return std::string(e.what());
    }
    if (now == mode) return std::nullopt;
    return "SQLite kept it in " + now + " mode";
}

bool hasColumn(sqlite3* db, const std::string& table, const std::string& column, const std::string& what) {
    bool found = false;
    forEachRow(db, "PRAGMA table_info(" + quoted(table) + ")", what,
               [&](sqlite3_stmt* s) { found = found || columnText(s, 1) == column; });
    return found;
}

// The journal mode --remove puts back ("delete"), kept beside each adopted
// table whose adoption switched the database to the write-ahead log; NULL
// where it switched nothing.
constexpr const char* kRestoreJournalColumn = "restore_journal_mode";

Connection openExisting(const std::string& path) {
    // Adopting makes no database: a path that names none is an error.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) throw StoreError("cannot open database " + path + ": no such file");
    return openDatabase(path, true);
}

}  // namespace

AdoptReport adoptTable(const std::string& path, const std::string& table, const AdoptRequest& request) {
    Connection connection = openExisting(path);
    sqlite3* db = connection.get();
    const std::string what = "cannot adopt table " + table + " of " + path;
    Transaction transaction(db, what);
    AdoptReport report;

    // --- what the table is -----------------------------------------------
    std::string kind, sql;
    {
        Statement found = prepare(db, "SELECT type, sql FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE"
                                      " AND type IN ('table', 'view')", what);
        bindText(found.get(), 1, table);
        if (sqlite3_step(found.get()) == SQLITE_ROW) {
            kind = columnText(found.get(), 0);
            sql = columnText(found.get(), 1);
        }
    }
    if (kind.empty()) throw StoreError("no table " + table + " in database " + path);
    if (kind == "view") throw StoreError("cannot adopt " + table + " of " + path + ": it is a view, not a table");
    if (table.starts_with("_lookupfield_") || table.starts_with("sqlite_")) {
        throw StoreError("cannot adopt table " + table + " of " + path + ": it is one of the database's own");
    }
    const TableFacts facts = factsOf(db, table, what);
    const bool hasRecord = std::any_of(facts.columns.begin(), facts.columns.end(),
                                       [](const Column& c) { return c.name == kRecordColumn; });
    if (const auto adopted = adoptedOf(db, table, what)) {
        // Adopted in the other character set, its sort keys stand in that
        // set's order: taken away first, as for other keys.
        const std::string recorded = recordedCharset(db, table, what);
        const char* const madeIn = recorded.empty() ? charsetName(Charset::Windows1252) : recorded.c_str();
        if (std::string_view(madeIn) != charsetName(processCharset())) {
            throw StoreError(adoption::adoptedInOtherCharset("table " + table + " of " + path, madeIn,
                                                             charsetName(processCharset())));
        }
        if (adopted->keys == keysText(request)) {
            report.done.push_back(adoption::adoptedAlready(table, adopted->keys));
            report.schema = {};
            transaction.commit(what);
            return report;
        }
        throw StoreError(adoption::adoptedWithOtherKeys("table " + table + " of " + path, adopted->keys, keysText(request)));
    }
    if (hasRecord) {
        throw StoreError("table " + table + " of " + path +
                         " has a _record column: it was made by lookup-sim import (or is some other program's "
                         "with that name), and is read as it is; nothing to adopt");
    }
    // Adopt's triggers find a row by its rowid: a column that takes the
    // name for itself would have them find another.
    for (const Column& c : facts.columns) {
        if (sameName(c.name, "rowid") && c.name != facts.rowidAlias) {
            throw StoreError("cannot adopt table " + table + " of " + path + ": its column " + c.name +
                             " hides SQLite's rowid, which numbers the records");
        }
    }
    if (upperText(sql).find("WITHOUT ROWID") != std::string::npos) {
        throw StoreError("cannot adopt table " + table + " of " + path +
                         ": it is a WITHOUT ROWID table, with no rowid to number its records by");
    }

    // --- its fields ----------------------------------------------------------
    FileSchema& schema = report.schema;
    std::vector<std::string> skipped;
    for (const Column& column : facts.columns) {
        const std::string affinity = columnAffinity(column.declared);
        FieldSpec field{column.name, ValueType::String, 0};
        if (!scenarioName(column.name) || column.name.size() > 200) {
            skipped.push_back(column.name + " (a name a scenario cannot write)");
            continue;
        }
        if (affinity == "INTEGER") {
            field.type = ValueType::Long;
            field.width = 4;
        } else if (affinity == "REAL") {
            field.type = ValueType::Real;
            field.width = 8;
        } else if (affinity != "TEXT") {
            skipped.push_back(column.name + " (" + (column.declared.empty() ? "untyped" : column.declared) +
                              ": neither text nor a number)");
            continue;
        }
        schema.fields.push_back(field);
    }
    for (const auto& [name, width] : request.widths) {
        auto field = std::find_if(schema.fields.begin(), schema.fields.end(), [&, &name = name](const FieldSpec& f) { return sameName(f.name, name); });
        if (field == schema.fields.end()) throw StoreError("cannot adopt table " + table + ": it has no field " + name);
        if (field->type != ValueType::String) {
            throw StoreError("cannot adopt table " + table + ": field " + name + " is a " + layout::typeWord(field->type) +
                             " (an INTEGER or REAL column), not a string");
        }
        field->width = width;
    }
    for (FieldSpec& field : schema.fields) {
        if (field.type != ValueType::String || field.width != 0) continue;
        // As wide as its longest value, as an import makes a field.
        // Widths are bytes: SQLite counts a text's characters, which are
        // bytes in Windows-1252 but not in UTF-8.
        const std::string measured = processCharset() == Charset::Utf8 ? "CAST(" + quoted(field.name) + " AS BLOB)"
                                                                        : quoted(field.name);
        const int64_t longest = number(db, "SELECT max(length(" + measured + ")) FROM " + quoted(table), what);
        field.width = static_cast<uint32_t>(std::clamp<int64_t>(longest, 1, 65535));
    }
    if (request.keys.empty()) throw StoreError("cannot adopt table " + table + ": no --key names a field to look up");
    for (const auto& [name, nocase] : request.keys) {
        // The binding captured by a reference of its own (clang before 16
        // takes no structured binding into a lambda).
        auto field = std::find_if(schema.fields.begin(), schema.fields.end(), [&, &name = name](const FieldSpec& f) { return sameName(f.name, name); });
        if (field == schema.fields.end()) {
            const auto column = std::find_if(facts.columns.begin(), facts.columns.end(),
                                             [&, &name = name](const Column& c) { return sameName(c.name, name); });
            throw StoreError("cannot adopt table " + table + " with a key on " + name + ": " +
                             (column == facts.columns.end() ? "the table has no such column"
                                                            : "the column is no field a form can read (" +
                                                                  (column->declared.empty() ? std::string("untyped") : column->declared) + ")"));
        }
        if (field->type == ValueType::Real) {
            throw StoreError("cannot adopt table " + table + " with a key on " + name +
                             ": a real's key order cannot be kept by SQLite's own SQL, so every write of the "
                             "application's would be refused");
        }
        schema.keys.push_back({static_cast<size_t>(field - schema.fields.begin()), nocase});
    }
    const int64_t outside = number(db, "SELECT count(*) FROM " + quoted(table) + " WHERE rowid NOT BETWEEN 1 AND 4294967295", what);
    if (outside > 0) {
        throw StoreError("cannot adopt table " + table + ": " + std::to_string(outside) +
                         " of its rows have a rowid outside 1..4294967295, which no record number is");
    }

    // --- what it gets ----------------------------------------------------------
    sqlite3_create_function(db, "lookupfield_sort_key", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sortKeyFunction,
                            nullptr, nullptr);
    const std::vector<std::string> sortColumns = orderColumns(schema);
    const std::vector<size_t> sortKeys = orderColumnKeys(schema);
    execute(db, "ALTER TABLE " + quoted(table) + " ADD COLUMN " + kRecordColumn + " INTEGER", what);
    std::string fill = "UPDATE " + quoted(table) + " SET " + kRecordColumn + " = rowid";
    for (size_t c = 0; c < sortColumns.size(); ++c) {
        const KeySpec& key = schema.keys[sortKeys[c]];
        const FieldSpec& field = schema.fields[key.field];
        execute(db, "ALTER TABLE " + quoted(table) + " ADD COLUMN " + quoted(sortColumns[c]) + " BLOB", what);
        fill += ", " + quoted(sortColumns[c]) + " = lookupfield_sort_key(" + quoted(field.name) + ", " +
                literal(layout::typeWord(field.type)) + ", " + std::to_string(field.width) + ", " + (key.nocase ? "1" : "0") + ")";
    }
    execute(db, fill, what);
    const int64_t records = number(db, "SELECT count(*) FROM " + quoted(table), what);
    report.done.push_back("added column _record (the record number: each row's rowid), for " + std::to_string(records) +
                          " rows");
    execute(db, "CREATE UNIQUE INDEX " + quoted(indexName(table, kRecordColumn)) + " ON " + quoted(table) + " (" +
                    kRecordColumn + ")",
            what);
    report.done.push_back("added index " + indexName(table, kRecordColumn) + " on (_record)");
    for (const std::string& column : sortColumns) report.done.push_back("added column " + column + " (a key's sort key)");
    createIndexes(db, schema, table);
    for (const std::string& column : sortColumns) {
        report.done.push_back("added index " + indexName(table, column) + " on (" + column + ", _record)");
    }
    // Each row the application adds, or gives another rowid, gets its
    // record number; one whose _record another program writes gets it
    // back: _record is always the rowid, so that a form finds a record by
    // its rowid in one seek.
    const std::string updated = facts.rowidAlias.empty() ? std::string(kRecordColumn)
                                                         : quoted(facts.rowidAlias) + ", " + kRecordColumn;
    for (const bool insert : {true, false}) {
        execute(db,
                "CREATE TRIGGER " + quoted(recordTrigger(table, insert)) + " AFTER " +
                    (insert ? std::string("INSERT") : "UPDATE OF " + updated) + " ON " + quoted(table) +
                    " BEGIN SELECT RAISE(ABORT, " +
                    literal("table " + table + ": a rowid outside 1..4294967295 is no record number (rule " +
                            recordTrigger(table, insert) + ")") +
                    ") WHERE NEW.rowid NOT BETWEEN 1 AND 4294967295; UPDATE " + quoted(table) + " SET " + kRecordColumn +
                    " = NEW.rowid WHERE rowid = NEW.rowid AND " + kRecordColumn + " IS NOT NEW.rowid; END",
                what);
        report.done.push_back("added trigger " + recordTrigger(table, insert) +
                              (insert ? std::string(" (the record number of each row added)")
                                      : " (the record number kept at the rowid as " +
                                            (facts.rowidAlias.empty() ? std::string("_record") : facts.rowidAlias + " or _record") +
                                            " is written)"));
    }
    makeWriteRules(db, schema, table, "rowid = NEW.rowid");
    // A table counts as Windows-1252 unless it records another set.
    if (processCharset() == Charset::Utf8) {
        recordCharset(db, table, Charset::Utf8);
        report.done.push_back(std::string("recorded its character set, utf-8, in ") + layout::kCharsetsTable);
    }
    report.done.push_back("added triggers " + orderTriggerName(table, true) + " and " + orderTriggerName(table, false) +
                          " (each written row's sort keys; see docs/other-programs.md for what they refuse)");
    execute(db,
            std::string("CREATE TABLE IF NOT EXISTS ") + kFieldsTable +
                " (table_name TEXT NOT NULL, field TEXT NOT NULL, position INTEGER NOT NULL,"
                " type TEXT NOT NULL, width INTEGER NOT NULL, PRIMARY KEY (table_name, field))",
            what);
    recordFieldTypes(db, schema, table);
    report.done.push_back(std::string("recorded its ") + std::to_string(schema.fields.size()) + " fields in " + kFieldsTable);
    recordCount(db, table, records, uniqueColumnsOf(facts));
    report.done.push_back(std::string("recorded its count in ") + kCountsTable + ", kept by triggers _lookupfield_count_" +
                          table + "_*");
    execute(db,
            std::string("CREATE TABLE IF NOT EXISTS ") + kAdoptedTable +
                " (table_name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, keys TEXT NOT NULL, added_record INTEGER NOT NULL, " +
                kRestoreJournalColumn + " TEXT)",
            what);
    if (!hasColumn(db, kAdoptedTable, kRestoreJournalColumn, what)) {
        execute(db, std::string("ALTER TABLE ") + kAdoptedTable + " ADD COLUMN " + kRestoreJournalColumn + " TEXT", what);
    }
    // A database in a rollback journal goes into the write-ahead log, as an
    // imported table's is: there a form's read takes no file lock (in a
    // rollback journal each read transaction locks the file, looks for a
    // journal and unlocks it again, a third of a keystroke's time), and
    // forms and the application's writer never wait for one another.
    const bool inLog = journalMode(db, what) == "wal";
    const bool toLog = !inLog && !request.keepJournalMode;
    execute(db,
            std::string("INSERT INTO ") + kAdoptedTable + " (table_name, keys, added_record, " + kRestoreJournalColumn +
                ") VALUES (" + literal(table) + ", " + literal(keysText(request)) + ", 1, " + (toLog ? "'delete'" : "NULL") + ")",
            what);
    report.done.push_back(std::string("recorded the adoption in ") + kAdoptedTable);
    for (const std::string& s : skipped) report.done.push_back("left out column " + s);
    transaction.commit(what);
    report.changed = true;
    // The mode changes outside a transaction, so after the commit: the
    // table is adopted whether or not the switch can be made now.
    if (toLog) {
        if (const auto stopped = switchJournal(db, "wal")) {
            execute(db, std::string("UPDATE ") + kAdoptedTable + " SET " + kRestoreJournalColumn +
                            " = NULL WHERE table_name = " + literal(table),
                    what);
            report.done.push_back("left the database in its rollback journal (" + *stopped +
                                  "): reads cost more there, and forms and the application's writes take turns; "
                                  "switch it once nothing else has it open: sqlite3 " + shellWord(path) + " 'PRAGMA journal_mode = WAL'");
        } else {
            report.done.push_back("put the database in write-ahead-log mode, from its rollback journal (forms read "
                                  "while the application writes; --remove puts the journal back)");
        }
    } else if (!inLog) {
        report.done.push_back("left the database in its rollback journal (--keep-journal-mode): reads cost more there, "
                              "and forms and the application's writes take turns");
    }
    return report;
}

AdoptReport unadoptTable(const std::string& path, const std::string& table) {
    Connection connection = openExisting(path);
    sqlite3* db = connection.get();
    const std::string what = "cannot take the adoption of table " + table + " of " + path + " away";
    Transaction transaction(db, what);
    AdoptReport report;
    const auto adopted = adoptedOf(db, table, what);
    if (!adopted) {
        report.done.push_back(adoption::notAdoptedNothingChanged(table));
        transaction.commit(what);
        return report;
    }
    // The rollback journal this adoption took the database out of: put back
    // by the last adopted table to go, so that the others keep reading in
    // the log meanwhile.
    bool restoreJournal = false;
    if (hasColumn(db, kAdoptedTable, kRestoreJournalColumn, what)) {
        restoreJournal = number(db, std::string("SELECT count(*) FROM ") + kAdoptedTable + " WHERE table_name = " +
                                        literal(table) + " AND " + kRestoreJournalColumn + " = 'delete'",
                                what) > 0;
        const int64_t others = number(db, std::string("SELECT count(*) FROM ") + kAdoptedTable + " WHERE table_name <> " +
                                              literal(table),
                                      what);
        if (restoreJournal && others > 0) {
            execute(db, std::string("UPDATE ") + kAdoptedTable + " SET " + kRestoreJournalColumn + " = 'delete'", what);
            restoreJournal = false;
        }
    }
    // Everything named after the table that the adoption made.
    std::vector<std::pair<std::string, std::string>> made;  // type, name
    {
        Statement listed = prepare(db, "SELECT type, name FROM sqlite_schema WHERE tbl_name = ?1 COLLATE NOCASE"
                                       " AND type IN ('trigger', 'index') ORDER BY type DESC, name", what);
        bindText(listed.get(), 1, table);
        while (sqlite3_step(listed.get()) == SQLITE_ROW) {
            const std::string name = columnText(listed.get(), 1);
            const std::string type = columnText(listed.get(), 0);
            const bool ours = type == "trigger" ? name.starts_with("_lookupfield_")
                                                : name.starts_with("index" + std::to_string(table.size()) + "_" + table + "__");
            if (ours) made.push_back({type, name});
        }
    }
    for (const auto& [type, name] : made) {
        execute(db, "DROP " + std::string(type == "trigger" ? "TRIGGER " : "INDEX ") + quoted(name), what);
        report.done.push_back("dropped " + type + " " + name);
    }
    const TableFacts facts = factsOf(db, table, what);
    for (const Column& column : facts.columns) {
        if (column.name == kRecordColumn || column.name.starts_with("_sort_") || column.name.starts_with("_sortnc_")) {
            execute(db, "ALTER TABLE " + quoted(table) + " DROP COLUMN " + quoted(column.name), what);
            report.done.push_back("dropped column " + column.name);
        }
    }
    for (const char* kept : {kFieldsTable, kCountsTable, kAdoptedTable, layout::kCharsetsTable}) {
        if (!tableExists(db, kept)) continue;
        execute(db, std::string("DELETE FROM ") + kept + " WHERE table_name = " + literal(table) + " COLLATE NOCASE", what);
        // One that records no other table goes too: the database is as it
        // was before the adoption.
        if (number(db, std::string("SELECT count(*) FROM ") + kept, what) == 0) {
            execute(db, std::string("DROP TABLE ") + kept, what);
            report.done.push_back(std::string("dropped table ") + kept + ", empty now");
        } else {
            report.done.push_back(std::string("forgot it in ") + kept);
        }
    }
    transaction.commit(what);
    report.changed = true;
    if (restoreJournal && journalMode(db, what) == "wal") {
        if (const auto stopped = switchJournal(db, "delete")) {
            report.done.push_back("left the database in write-ahead-log mode (" + *stopped +
                                  "); put its rollback journal back once nothing else has it open: sqlite3 " +
                                  shellWord(path) + " 'PRAGMA journal_mode = DELETE'");
        } else {
            report.done.push_back("put the database back in its rollback journal, as it was before adopt");
        }
    }
    return report;
}

}  // namespace standin::sqlite
