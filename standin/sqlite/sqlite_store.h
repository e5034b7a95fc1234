// Records in a SQLite table (the layout is in sqlite_schema.h). Nothing of
// the table is loaded: each read is one prepared statement that seeks an
// index and stops at the first row it needs. Reading, the database is open
// read-only. The reads of one event (a step is a reget and a read) share one
// read transaction, begun by the first of them and ended by `idle`, which
// the host says whenever the form waits for the user: so a waiting form
// never blocks a writer elsewhere, and its next read sees what that writer
// committed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "standin/keyed/record_store.h"
#include "standin/sqlite/sqlite_handles.h"
#include "standin/sqlite/sqlite_new_file.h"
#include "standin/sqlite/sqlite_row_batch.h"

namespace standin {

// Which file a path names (device and inode), to tell whether it is still
// the same one.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

class SqliteTableMaker;

class SqliteStore final : public RecordReader {
  public:
    // Reads table `table` of the database at `path`, checked against the
    // schema. Throws StoreError when the database, the table, a field's
    // column or a key's index is missing or does not fit.
    static std::unique_ptr<SqliteStore> open(const FileSchema& schema, std::string path, std::string table);
    // Makes table `table` anew in one transaction: `replace` drops a table
    // of that name, else one that exists is an error. The records appended
    // go into it; `filled` indexes, commits, and hands over the table's
    // reader. A filler dropped before that leaves the database as it was.
    static std::unique_ptr<RecordFiller> create(const FileSchema& schema, std::string path, std::string table,
                                                bool replace);
    ~SqliteStore() override;

    StoreResult end(size_t key, bool last, StoreRow& row) override;
    StoreResult seek(size_t key, std::string_view sortKey, bool forward, StoreRow& row) override;
    StoreResult step(size_t key, const KeyPlace& from, bool forward, StoreRow& row) override;
    StoreResult read(uint32_t record, StoreRow& row) override;
    std::optional<uint32_t> recordCount() override;
    // Another name is the path of another database with the same table
    // (relative to the declared database's folder).
    StoreResult open(std::optional<std::string_view> otherName) override;
    void close() override;
    void idle() override;
    // SQLite's own message (locked, damaged, cannot open).
    std::string failureReason() const override { return failure_; }

    // The text of every read statement (for a look at their query plans).
    std::vector<std::string> readStatements() const;

  private:
    // Filling is the table maker's (sqlite_store.cpp): it reaches the
    // writing half below, which a store only read never uses.
    friend class SqliteTableMaker;
    void append(RecordValues values);
    void filled(const std::function<void()>& beforeCommit);

    // A read statement, prepared once, when it is first run: an open
    // prepares only the reads it makes itself, and a field's first key only
    // the one it needs.
    struct ReadStatement {
        std::string sql;
        sqlite::Statement prepared;
    };
    // One key's statements.
    struct KeyReads {
        ReadStatement first, last, atOrAfter, atOrBefore, after, before;
        std::array<const ReadStatement*, 6> all() const {
            return {&first, &last, &atOrAfter, &atOrBefore, &after, &before};
        }
    };
    // What one open database gives.
    struct Reading {
        sqlite::Connection db;
        std::vector<KeyReads> keys;
        ReadStatement byRecord;
        // Chosen by the first count: the kept count (with the highest record
        // number, to check it by), else a count of the rows.
        sqlite::Statement count;
        sqlite::Statement highestRecord;
        bool countKept = false;
        sqlite::Statement begin;
        sqlite::Statement commit;
    };

    SqliteStore(const FileSchema& schema, std::string path, std::string table);
    Reading openReading(const std::string& path) const;
    // The statement prepared (nothing, with failure_ set, when it cannot be).
    sqlite3_stmt* prepared(ReadStatement& statement);
    // What a key's read must give: a row stored where its own text sorts,
    // and, from a place, one past it in the read's direction (`strict`: a
    // step, past the record too; else a seek, at the sort key or past it).
    struct OrderCheck {
        size_t key = 0;
        const std::string* from = nullptr;  // the stored sort key read from
        bool forward = true;
        bool strict = false;
        uint32_t record = 0;
    };
    StoreResult run(sqlite3_stmt* statement, StoreRow& row, const OrderCheck* check = nullptr);
    bool inOrder(sqlite3_stmt* statement, const OrderCheck& check, const StoreRow& row);
    std::string rebuildAdvice() const;
    // The read transaction the reads of an event share.
    bool beginReading();
    void endReading();
    void decode(sqlite3_stmt* statement, StoreRow& row);
    KeyReads& reads(size_t key);

    const FileSchema& schema_;
    std::string declaredPath_;
    std::string table_;
    std::string currentPath_;
    std::string failure_;  // why the last failed operation failed
    Reading reading_;
    bool inTransaction_ = false;
    // A read found the table out of its order: its kept count is not
    // believed either.
    bool damaged_ = false;
    // While filling.
    sqlite::Connection writer_;
    // A new database, made beside its path until it is whole.
    std::optional<sqlite::NewDatabaseFile> fresh_;
    std::unique_ptr<sqlite::RowBatch> batch_;
    int64_t appended_ = 0;
    // Scratch reused by every read.
    std::string bound_;
    std::string text_;
    std::string expected_;
};

}  // namespace standin
