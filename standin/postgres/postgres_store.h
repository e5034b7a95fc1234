// Records in a table of a PostgreSQL server (table_layout.h), read through
// libpq: every read is one prepared statement, one round trip, one index
// scan that stops at the row it needs. Nothing of the table is kept here.
// The form's connection to the database is shared by all its files there;
// it is made when the store is made, and again at an open after it failed.
// Reads run outside any transaction, so an idle form holds nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "standin/postgres/connection.h"
#include "standin/postgres/table_layout.h"
#include "standin/postgres/table_writer.h"
#include "standin/keyed/record_store.h"

namespace standin::postgres {

class PostgresStore final : public RecordStore {
  public:
    enum class Table {
        Existing,  // must hold the file's fields and keys (checked at once)
        Made,      // made anew (replacing one of that name) from the records appended
        MadeNew,   // likewise, where no table of that name exists
    };

    // Throws PostgresError when the server cannot be reached, or the table
    // is not fit to read, or cannot be made. `table.schema` may be empty
    // (the search path's).
    PostgresStore(const FileSchema& schema, std::shared_ptr<Connections> connections, std::string conninfo,
                  TableName table, Table how);
    ~PostgresStore() override;

    // A made table: commits it with its indexes. Called by whoever made the
    // store once the records are in; else the first read does it. Throws
    // PostgresError.
    void finishMaking(const std::function<void()>& beforeCommit = {});

    StoreResult end(size_t key, bool last, StoreRow& row) override;
    StoreResult seek(size_t key, std::string_view sortKey, bool forward, StoreRow& row) override;
    StoreResult step(size_t key, const KeyPlace& from, bool forward, StoreRow& row) override;
    StoreResult read(uint32_t record, StoreRow& row) override;
    std::optional<uint32_t> recordCount() override;
    // Reconnects when the connection failed. Another name is another
    // database's connection string (without a password) holding the same
    // table, which the store then reads.
    StoreResult open(std::optional<std::string_view> otherName) override;
    void idle() override;
    // The connection's own message (libpq's, without the password).
    std::string failureReason() const override { return failure_; }
    // The last record is in: the table is committed (finishMaking).
    void filled(const std::function<void()>& beforeCommit) override;
    void append(std::span<const std::unique_ptr<BoundValue>> values) override;

    // The statements the reads run, for checking their plans.
    std::vector<std::string> readStatements() const;
    const TableLayout& layout() const { return source_->layout; }

  private:
    // A database and the table in it the store reads, with its statements.
    struct Source {
        std::shared_ptr<Connection> connection;
        TableLayout layout;
        std::vector<std::string> first, last, atOrAfter, atOrBefore, after, before;
        std::string byRecord, count;
        Source(std::shared_ptr<Connection> c, TableLayout l);
    };

    bool ready();
    StoreResult fetch(const std::string& sql, const std::vector<Param>& params, StoreRow& row);
    StoreResult openOther(std::string_view name);
    // Answers Failed, keeping why for failureReason.
    StoreResult failed(std::string reason);

    const FileSchema& schema_;
    std::shared_ptr<Connections> connections_;
    std::string tableName_;
    std::shared_ptr<Source> home_;
    std::shared_ptr<Source> source_;  // home_, or another database named at open
    std::unique_ptr<TableWriter> writer_;
    std::string failure_;
};

}  // namespace standin::postgres
