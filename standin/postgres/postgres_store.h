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

class PostgresTableMaker;

class PostgresStore final : public RecordReader {
  public:
    // Reads table `table`, which must hold the file's fields and keys
    // (checked at once). Throws PostgresError when the server cannot be
    // reached or the table is not fit to read. `table.schema` may be empty
    // (the search path's).
    PostgresStore(const FileSchema& schema, std::shared_ptr<Connections> connections, std::string conninfo,
                  TableName table);
    // Makes table `table` anew from the records appended, in one
    // transaction: `replace` drops a table of that name first, else one
    // that exists is an error. Throws PostgresError.
    static std::unique_ptr<PostgresTableMaker> create(const FileSchema& schema, std::shared_ptr<Connections> connections,
                                                      std::string conninfo, TableName table, bool replace);
    ~PostgresStore() override;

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

    // The statements the reads run, for checking their plans.
    std::vector<std::string> readStatements() const;
    const TableLayout& layout() const { return source_->layout; }

  private:
    friend class PostgresTableMaker;
    struct Making {};
    PostgresStore(const FileSchema& schema, std::shared_ptr<Connections> connections, std::string conninfo,
                  TableName table, bool replace, Making);
    // Commits a made table with its indexes. Throws PostgresError.
    void finishMaking(const std::function<void()>& beforeCommit = {});

    // A database and the table in it the store reads, with its statements.
    struct Source {
        std::shared_ptr<Connection> connection;
        TableLayout layout;
        std::vector<std::string> first, last, atOrAfter, atOrBefore, after, before;
        std::string byRecord, count;
        // `countKept`: the table's triggers keep its count (else it is counted).
        Source(std::shared_ptr<Connection> c, TableLayout l, bool countKept);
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

// A table being made: the store in its writing half, handed over as a
// reader once committed.
class PostgresTableMaker final : public RecordFiller {
  public:
    explicit PostgresTableMaker(std::unique_ptr<PostgresStore> store) : store_(std::move(store)) {}
    void append(RecordValues values) override;
    std::unique_ptr<RecordReader> filled(const std::function<void()>& beforeCommit) override;
    // The store that reads the table once it is made.
    PostgresStore& store() { return *store_; }

  private:
    std::unique_ptr<PostgresStore> store_;
};

}  // namespace standin::postgres
