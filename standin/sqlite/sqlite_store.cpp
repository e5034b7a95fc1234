#include "standin/sqlite/sqlite_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "standin/values/charset.h"
#include "standin/keyed/sort_key.h"
#include "standin/keyed/adoption.h"
#include "standin/keyed/database_layout.h"
#include "standin/sqlite/sqlite_new_file.h"
#include "standin/sqlite/sqlite_row_batch.h"
#include "standin/sqlite/sqlite_schema.h"
#include "standin/sqlite/sqlite_write_rules.h"
#include "standin/values/windows1252.h"

namespace standin {
namespace {

std::string fieldList(const FileSchema& schema) {
    std::string list = sqlite::kRecordColumn;
    for (const FieldSpec& field : schema.fields) list += ", " + sqlite::quoted(field.name);
    return list;
}

// SQLite's numbered parameters, its blobs and integers as they are.
const layout::Parameters kParameters{"?1", "?2", "?1"};

// Kept counts up to this are checked row by row (half a millisecond).
constexpr int64_t kCountedOut = 10000;

bool isReadError(int rc) { return rc != SQLITE_ROW && rc != SQLITE_DONE; }

// Runs a prepared statement that gives no rows (BEGIN, COMMIT) once, and
// leaves it ready for the next time; throws StoreError, `what` first.
void runToEnd(sqlite3* db, sqlite3_stmt* statement, const std::string& what) {
    sqlite::ResetOnExit reset(statement);
    if (sqlite3_step(statement) != SQLITE_DONE) throw StoreError(what + ": " + sqlite::lastError(db));
}

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace

SqliteStore::SqliteStore(const FileSchema& schema, std::string path, std::string table)
    : schema_(schema), declaredPath_(std::move(path)), table_(std::move(table)), currentPath_(declaredPath_) {}

SqliteStore::~SqliteStore() {
    endReading();
    // A fill that never finished is rolled back: the database stays as it
    // was. One made beside the path goes again, once closed, with its
    // journal.
    if (writer_) {
        sqlite3_exec(writer_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        // A write that failed (the disk full, the file past its size
        // limit) leaves SQLite's pager in its error state: the transaction
        // counts as rolled back, but the old pages are only played back
        // from the journal by the next read. Closing without one would
        // leave a hot journal and the grown file, which a reader without
        // the right to write the folder cannot open. One read, here, puts
        // the database back as it was and removes the journal.
        sqlite3_exec(writer_.get(), "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
        batch_.reset();
        writer_ = {};
    }
    fresh_.reset();
}

std::unique_ptr<SqliteStore> SqliteStore::open(const FileSchema& schema, std::string path, std::string table) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(schema, std::move(path), std::move(table)));
    store->reading_ = store->openReading(store->declaredPath_);
    return store;
}

// A table being made: the store in its writing half, handed over as a
// reader once committed.
class SqliteTableMaker final : public RecordFiller {
  public:
    explicit SqliteTableMaker(std::unique_ptr<SqliteStore> store) : store_(std::move(store)) {}
    void append(RecordValues values) override { store_->append(values); }
    std::unique_ptr<RecordReader> filled(const std::function<void()>& beforeCommit) override {
        store_->filled(beforeCommit);
        return std::move(store_);
    }

  private:
    std::unique_ptr<SqliteStore> store_;
};

std::unique_ptr<RecordFiller> SqliteStore::create(const FileSchema& schema, std::string path, std::string table,
                                                  bool replace) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(schema, std::move(path), std::move(table)));
    const std::string& where = store->declaredPath_;
    // The tables that describe the others are not a file's.
    for (const char* own : {sqlite::kFieldsTable, sqlite::kCountsTable, layout::kCharsetsTable}) {
        if (layout::sameAsciiName(store->table_, own)) {
            throw StoreError("table " + store->table_ + " is the name of a table the layout keeps beside the files' "
                             "tables: give the table another name");
        }
    }
    // A symbolic link to nothing: SQLite would make the file it points to,
    // and leave it behind when the import then fails.
    struct stat link {};
    if (::lstat(where.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && !identityOf(where)) {
        throw StoreError("cannot write database " + where + ": it is a symbolic link to a file that does not exist");
    }
    // A new database is made beside the path and put there once whole;
    // two imports making the same one at once take turns (claim).
    if (!identityOf(where)) store->fresh_ = sqlite::NewDatabaseFile::claim(where, sqlite::kBusyLimitMilliseconds);
    const std::string& building = store->fresh_ ? store->fresh_->buildingPath() : where;
    const std::optional<FileIdentity> opened = identityOf(building);
    store->writer_ = sqlite::openDatabase(building, true);
    sqlite3* db = store->writer_.get();
    const std::string& name = store->table_;
    // A database this import makes is made through a rollback journal: its
    // pages are new, so the journal holds next to nothing and each page is
    // written once, where the write-ahead log would write it there first
    // and then again into the database (half again the time at ten million
    // rows). A database that was there keeps its mode while the table is
    // made: an import that fails, or is killed, then leaves it exactly as
    // it was, mode included (a write-ahead-log database left in rollback
    // mode would have its readers and writers block each other again).
    const bool fresh = static_cast<bool>(store->fresh_);
    if (fresh) sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    // A file this import makes holds nothing else: only an operating system
    // that fails before it wrote the pages back can lose them, and then the
    // import is simply run again. Syncing them costs as much as writing.
    if (fresh) sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    sqlite::execute(db, "BEGIN IMMEDIATE", "cannot write database " + where);
    // The file locked must still be the one at the path: another program
    // may have removed or replaced it while this import waited for it.
    if (!opened || identityOf(building) != opened) {
        throw StoreError("cannot write database " + where +
                         ": the file was removed or replaced while the import waited for it; nothing was written");
    }
    if (sqlite::tableExists(db, name)) {
        if (!replace) throw StoreError("table " + name + " already exists in " + store->declaredPath_);
        // An application's own table, adopted in place, holds the
        // application's rows: a replace would drop them with it.
        if (sqlite::tableExists(db, adoption::kAdoptedTable)) {
            sqlite::Statement adopted = sqlite::prepare(
                db, std::string("SELECT 1 FROM ") + adoption::kAdoptedTable + " WHERE table_name = ?1 COLLATE NOCASE",
                "cannot write database " + where);
            sqlite3_bind_text(adopted.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(adopted.get()) == SQLITE_ROW) {
                throw StoreError(adoption::adoptedNotReplaced("table " + name + " of " + store->declaredPath_));
            }
        }
        sqlite::dropTable(db, name);
    }
    sqlite::createTable(db, schema, name);
    store->batch_ = std::make_unique<sqlite::RowBatch>(db, schema, name);
    return std::make_unique<SqliteTableMaker>(std::move(store));
}

SqliteStore::Reading SqliteStore::openReading(const std::string& path) const {
    Reading reading;
    reading.db = sqlite::openDatabase(path, false);
    sqlite3* db = reading.db.get();
    sqlite::waitForLocks(db, sqlite::kOpeningBusyLimitMilliseconds);
    const std::string what = "cannot read table " + table_ + " of " + path;
    reading.begin = sqlite::prepare(db, "BEGIN", what);
    reading.commit = sqlite::prepare(db, "COMMIT", what);
    // The checks and the reads below read one snapshot, in one read
    // transaction rather than one each: an open costs a lock, not dozens.
    runToEnd(db, reading.begin.get(), "cannot read database " + path);
    const sqlite::CheckedTable checked = sqlite::checkTable(db, schema_, table_, path);
    const std::vector<std::string>& indexes = checked.keyIndexes;
    const std::string from = "SELECT " + fieldList(schema_) + " FROM " + sqlite::quoted(table_);
    for (size_t k = 0; k < schema_.keys.size(); ++k) {
        const KeySpec& key = schema_.keys[k];
        const std::string column = sqlite::quoted(sqlite::orderColumn(schema_.fields[key.field], key.nocase));
        // A key's reads give the row's stored sort key too, last, so that
        // each row is checked against its own text (checkedRow). INDEXED
        // BY: a statement that could not use the index fails to prepare
        // rather than scan the table.
        const std::string source = "SELECT " + fieldList(schema_) + ", " + column + " FROM " +
                                   sqlite::quoted(table_) + " INDEXED BY " + sqlite::quoted(indexes[k]);
        layout::KeyReads sql = layout::keyReads(source, column, kParameters);
        KeyReads reads;
        reads.first.sql = std::move(sql.first);
        reads.last.sql = std::move(sql.last);
        reads.atOrAfter.sql = std::move(sql.atOrAfter);
        reads.atOrBefore.sql = std::move(sql.atOrBefore);
        reads.after.sql = std::move(sql.after);
        reads.before.sql = std::move(sql.before);
        reading.keys.push_back(std::move(reads));
    }
    // Where _record stands beside the rowid, the row is found by its rowid,
    // and must carry the record number asked for: one seek, where
    // _record's own index would take two (its entry, then the row).
    reading.byRecord.sql = checked.rowid.empty() ? layout::recordRead(from, kParameters)
                                                 : from + " WHERE " + checked.rowid + " = ?1 AND " +
                                                       sqlite::kRecordColumn + " = ?1";
    // One read through each key's index, so that a database that cannot be
    // read past its first pages says so now rather than at the first key.
    for (KeyReads& reads : reading.keys) {
        for (ReadStatement* end : {&reads.first, &reads.last}) {
            end->prepared = sqlite::prepare(db, end->sql, what);
            sqlite::ResetOnExit reset(end->prepared.get());
            if (isReadError(sqlite3_step(end->prepared.get()))) throw StoreError(what + ": " + sqlite::lastError(db));
        }
    }
    runToEnd(db, reading.commit.get(), what);
    sqlite::waitForLocks(db, sqlite::kBusyLimitMilliseconds);
    return reading;
}

sqlite3_stmt* SqliteStore::prepared(ReadStatement& statement) {
    if (statement.prepared) return statement.prepared.get();
    if (!reading_.db) {
        failure_ = "the database is not open";
        return nullptr;
    }
    sqlite3_stmt* made = nullptr;
    const int rc = sqlite3_prepare_v3(reading_.db.get(), statement.sql.c_str(), static_cast<int>(statement.sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &made, nullptr);
    statement.prepared = sqlite::Statement(made);  // nothing when it failed
    if (rc != SQLITE_OK) {
        failure_ = sqlite::lastError(reading_.db.get());  // SQLite's own, as a read's that fails
        return nullptr;
    }
    return made;
}

SqliteStore::KeyReads& SqliteStore::reads(size_t key) {
    if (key >= reading_.keys.size()) throw std::out_of_range("no such key");
    return reading_.keys[key];
}

void SqliteStore::decode(sqlite3_stmt* statement, StoreRow& row) {
    const int64_t rowid = sqlite3_column_int64(statement, 0);
    row.record = rowid < 1 || rowid > std::numeric_limits<uint32_t>::max() ? 0 : static_cast<uint32_t>(rowid);
    for (size_t i = 0; i < row.values.size() && i < schema_.fields.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        BoundValue& value = row.values[i];
        const int type = sqlite3_column_type(statement, column);
        switch (value.type) {
            case ValueType::String: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                const int length = sqlite3_column_bytes(statement, column);
                const std::string_view held = text == nullptr ? std::string_view() : std::string_view(text, length);
                // Cut to the field's width or padded to it, as `record`
                // does (in UTF-8 at whole characters).
                const size_t width = value.bytes.size();
                if (processCharset() == Charset::Utf8) {
                    value.bytes.assign(held, 0, wholeCharactersWithin(held, width, Charset::Utf8));
                    value.bytes.resize(width, kBlank);
                    break;
                }
                utf8ToWindows1252Lossy(held, text_);
                value.bytes.assign(text_, 0, std::min(width, text_.size()));
                value.bytes.resize(width, kBlank);
                break;
            }
            case ValueType::Long:
                if (type == SQLITE_INTEGER) {
                    value.assignInteger(sqlite3_column_int64(statement, column));
                } else {
                    value.assignReal(type == SQLITE_NULL ? 0.0 : sqlite3_column_double(statement, column));
                }
                break;
            case ValueType::Real:
                value.realValue = type == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                      : sqlite3_column_double(statement, column);
                break;
        }
    }
}

bool SqliteStore::beginReading() {
    if (inTransaction_) return true;
    sqlite::ResetOnExit reset(reading_.begin.get());
    inTransaction_ = sqlite3_step(reading_.begin.get()) == SQLITE_DONE;
    if (!inTransaction_) failure_ = sqlite3_errmsg(reading_.db.get());
    return inTransaction_;
}

void SqliteStore::endReading() {
    if (!inTransaction_ || !reading_.db) return;
    inTransaction_ = false;
    sqlite::ResetOnExit reset(reading_.commit.get());
    if (sqlite3_step(reading_.commit.get()) != SQLITE_DONE) {
        // A transaction that cannot end as it should ends anyway.
        sqlite3_exec(reading_.db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

StoreResult SqliteStore::run(sqlite3_stmt* statement, StoreRow& row, const OrderCheck* check) {
    if (statement == nullptr || !beginReading()) return StoreResult::Failed;
    sqlite::ResetOnExit reset(statement);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return StoreResult::None;
    if (rc != SQLITE_ROW) {
        failure_ = sqlite3_errmsg(reading_.db.get());
        // Locked or damaged: the next read starts afresh.
        sqlite3_reset(statement);
        endReading();
        return StoreResult::Failed;
    }
    decode(statement, row);
    if (row.record == 0) {
        failure_ = "a row of table " + table_ + " of " + currentPath_ +
                   " has no record number of 1 or more in _record; the table is damaged: " + rebuildAdvice();
        return StoreResult::Failed;
    }
    if (check != nullptr && !inOrder(statement, *check, row)) {
        damaged_ = true;
        return StoreResult::Failed;
    }
    return StoreResult::Ok;
}

std::string SqliteStore::rebuildAdvice() const {
    return "make it again from its records (lookup-sim import with --replace)";
}

// What a key's read gave must be where the key's order puts it: the row's
// stored sort key is the one its own text makes (another program may have
// changed the one and not the other, or the file be damaged), and it lies
// past the place the read started from in the read's direction. A walk
// that only ever moves on in the order ends; a row that is not where its
// text sorts is never shown as if it were.
bool SqliteStore::inOrder(sqlite3_stmt* statement, const OrderCheck& check, const StoreRow& row) {
    const KeySpec& key = schema_.keys[check.key];
    const FieldSpec& field = schema_.fields[key.field];
    const int column = static_cast<int>(schema_.fields.size()) + 1;
    const auto* stored = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const std::string_view got(stored == nullptr ? "" : stored, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
    storedSortKeyOfValue(row.values[key.field], key.nocase, field.width, expected_);
    const char* fault = nullptr;
    if (sqlite3_column_type(statement, column) != SQLITE_BLOB || got != std::string_view(expected_)) {
        fault = " is not stored where its text sorts";
    } else if (check.from != nullptr) {
        const int order = got.compare(*check.from);
        const bool past = check.forward ? order > 0 || (order == 0 && (!check.strict || row.record > check.record))
                                        : order < 0 || (order == 0 && (!check.strict || row.record < check.record));
        if (!past) fault = " came out of the key's order";
    }
    if (fault == nullptr) return true;
    failure_ = "the order of table " + table_ + " of " + currentPath_ + " is damaged: record " +
               std::to_string(row.record) + fault + " (by " + field.name + "); " + rebuildAdvice();
    return false;
}

StoreResult SqliteStore::end(size_t key, bool last, StoreRow& row) {
    KeyReads& r = reads(key);
    const OrderCheck check{key};
    return run(prepared(last ? r.last : r.first), row, &check);
}

StoreResult SqliteStore::seek(size_t key, std::string_view sortKey, bool forward, StoreRow& row) {
    KeyReads& r = reads(key);
    sqlite3_stmt* statement = prepared(forward ? r.atOrAfter : r.atOrBefore);
    if (statement == nullptr) return StoreResult::Failed;
    storedSortKey(schema_.fields[schema_.keys[key].field].type, sortKey, bound_);
    sqlite3_bind_blob(statement, 1, bound_.data(), static_cast<int>(bound_.size()), SQLITE_STATIC);
    const OrderCheck check{key, &bound_, forward, false, 0};
    return run(statement, row, &check);
}

StoreResult SqliteStore::step(size_t key, const KeyPlace& from, bool forward, StoreRow& row) {
    KeyReads& r = reads(key);
    sqlite3_stmt* statement = prepared(forward ? r.after : r.before);
    if (statement == nullptr) return StoreResult::Failed;
    storedSortKey(schema_.fields[schema_.keys[key].field].type, from.sortKey, bound_);
    sqlite3_bind_blob(statement, 1, bound_.data(), static_cast<int>(bound_.size()), SQLITE_STATIC);
    sqlite3_bind_int64(statement, 2, from.record);
    const OrderCheck check{key, &bound_, forward, true, from.record};
    const StoreResult got = run(statement, row, &check);
    // A step moves past the record it starts from: the same record again
    // means its place is not the one its row gives (a damaged page holding
    // a second row of that number), and a walk on would never end.
    if (got == StoreResult::Ok && row.record == from.record) {
        failure_ = "table " + table_ + " of " + currentPath_ + " is damaged: a step from record " +
                   std::to_string(from.record) + " came back to it; " + rebuildAdvice();
        return StoreResult::Failed;
    }
    return got;
}

StoreResult SqliteStore::read(uint32_t record, StoreRow& row) {
    sqlite3_stmt* statement = prepared(reading_.byRecord);
    if (statement == nullptr) return StoreResult::Failed;
    sqlite3_bind_int64(statement, 1, record);
    const StoreResult got = run(statement, row);
    // The query names the record, but a damaged page can make the search
    // land on another row: taken, it would put the form on a record the
    // key's order does not expect there, and a walk on from it could come
    // back to where it started for ever.
    if (got == StoreResult::Ok && row.record != record) {
        failure_ = "table " + table_ + " of " + currentPath_ + " is damaged: a read of record " +
                   std::to_string(record) + " gave record " + std::to_string(row.record) + "; " + rebuildAdvice();
        return StoreResult::Failed;
    }
    return got;
}

std::optional<uint32_t> SqliteStore::recordCount() {
    if (!reading_.db) return static_cast<uint32_t>(appended_);
    if (!beginReading()) return std::nullopt;
    const std::string what = "cannot read table " + table_ + " of " + currentPath_;
    const auto one = [&](sqlite::Statement& query) -> std::optional<int64_t> {
        sqlite::ResetOnExit reset(query.get());
        if (sqlite3_step(query.get()) != SQLITE_ROW) return std::nullopt;
        if (sqlite3_column_type(query.get(), 0) == SQLITE_NULL) return -1;
        return sqlite3_column_int64(query.get(), 0);
    };
    std::optional<int64_t> n;
    try {
        if (!reading_.count && !damaged_) {
            // The count the triggers keep; a table made before they were
            // counts its rows, which at ten million rows takes a good part
            // of a second.
            reading_.count = sqlite::keptCountQuery(reading_.db.get(), table_, what);
            reading_.countKept = static_cast<bool>(reading_.count);
            if (reading_.countKept) {
                reading_.highestRecord = sqlite::prepare(
                    reading_.db.get(), "SELECT max(_record) FROM " + sqlite::quoted(table_), what);
            }
        }
        if (reading_.countKept && !damaged_) {
            // A kept count is believed only where the records bear it out:
            // n distinct numbers from 1 up need a highest of n at least,
            // and none exactly when the table is empty (one lookup more);
            // a small count is counted out to one row past it, which costs
            // no more than reading that many index entries.
            n = one(reading_.count);
            const std::optional<int64_t> highest = one(reading_.highestRecord);
            if (!n || !highest) return std::nullopt;
            bool believable = *highest < 0 ? *n == 0 : *n >= 1 && *n <= *highest;
            if (believable && *n <= kCountedOut) {
                sqlite::Statement upTo = sqlite::prepare(
                    reading_.db.get(),
                    "SELECT count(*) FROM (SELECT 1 FROM " + sqlite::quoted(table_) + " LIMIT " + std::to_string(*n + 1) + ")",
                    what);
                const std::optional<int64_t> rows = one(upTo);
                if (!rows) return std::nullopt;
                believable = *rows == *n;
            }
            if (!believable) damaged_ = true;
        }
        if (!reading_.countKept || damaged_) {
            if (reading_.countKept || !reading_.count) {
                reading_.count = sqlite::prepare(reading_.db.get(), "SELECT count(*) FROM " + sqlite::quoted(table_), what);
                reading_.countKept = false;
            }
            n = one(reading_.count);
        }
    } catch (const StoreError& e) {
        failure_ = e.what();
        return std::nullopt;
    }
    if (!n || *n < 0) return std::nullopt;
    return static_cast<uint32_t>(std::min<int64_t>(*n, std::numeric_limits<uint32_t>::max()));
}

StoreResult SqliteStore::open(std::optional<std::string_view> otherName) {
    std::string path = declaredPath_;
    if (otherName) {
        // The name is the host's text, in its character set (a UTF-8
        // name is the file system's own).
        std::filesystem::path named(processCharset() == Charset::Utf8 ? std::string(*otherName)
                                                                      : windows1252ToUtf8(*otherName));
        path = named.is_absolute() ? named.string() : (std::filesystem::path(declaredPath_).parent_path() / named).string();
    }
    if (path == currentPath_ && reading_.db) return StoreResult::Ok;
    endReading();
    try {
        reading_ = openReading(path);
        currentPath_ = path;
        damaged_ = false;
        return StoreResult::Ok;
    } catch (const StoreError& e) {
        failure_ = e.what();
        return StoreResult::Failed;
    }
}

std::vector<std::string> SqliteStore::readStatements() const {
    std::vector<std::string> texts;
    for (const KeyReads& r : reading_.keys) {
        for (const ReadStatement* s : r.all()) texts.push_back(s->sql);
    }
    if (reading_.db) texts.push_back(reading_.byRecord.sql);
    return texts;
}

void SqliteStore::close() { endReading(); }

void SqliteStore::idle() {
    // Each read resets its statement already; this holds whatever a read
    // left behind to the same rule, then lets the transaction go.
    for (const KeyReads& r : reading_.keys) {
        for (const ReadStatement* s : r.all()) sqlite3_reset(s->prepared.get());
    }
    sqlite3_reset(reading_.byRecord.prepared.get());
    endReading();
}

void SqliteStore::append(RecordValues values) {
    if (!writer_) throw std::logic_error("this table is only read");
    batch_->add(appended_ + 1, values);
    ++appended_;
}

void SqliteStore::filled(const std::function<void()>& beforeCommit) {
    if (!writer_) return;
    sqlite3* db = writer_.get();
    batch_->finish();
    // The index's sort may run its runs on other cores (a few percent of
    // the import at ten million rows; none where there is only one).
    sqlite3_exec(db, "PRAGMA threads = 4", nullptr, nullptr, nullptr);
    sqlite::createIndexes(db, schema_, table_);
    sqlite::recordFieldTypes(db, schema_, table_);
    sqlite::recordCharset(db, table_, processCharset());
    sqlite::recordCount(db, table_, appended_);
    sqlite::makeWriteRules(db, schema_, table_);
    // A throw leaves the transaction open; closing the writer rolls it back.
    if (beforeCommit) beforeCommit();
    sqlite::execute(db, "COMMIT", "cannot write database " + declaredPath_);
    // Readers go on reading while others write, and a writer never waits for
    // them: the database is left in write-ahead-log mode (the mode stays
    // with it). Where another connection holds it, it keeps its mode.
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    batch_.reset();
    // Closed, the last connection folds its log back and removes it: a
    // database made beside the path is whole in its one file, and goes
    // there.
    writer_ = {};
    if (fresh_) {
        fresh_->putInPlace();
        fresh_.reset();
    }
    reading_ = openReading(declaredPath_);
}

}  // namespace standin
