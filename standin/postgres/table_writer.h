// Making a keyed file's table (table_layout.h) in one transaction: the table,
// its rows through COPY, then its indexes, the fields' types and widths, and
// ANALYZE, so that the planner knows the table at once. Until `finish`
// commits, nobody else sees any of it; a writer dropped unfinished, or one
// that failed, leaves the database as it was.
//
// The rows go in with COPY FREEZE, which the table made in the same
// transaction allows: they are written frozen and their pages marked all
// visible, so that neither the index builds, nor ANALYZE, nor the first
// reads, nor a later VACUUM rewrites every page to record that the import
// committed. (As COPY FREEZE documents, a transaction whose snapshot is
// older than the commit sees the rows too, once it can see the table.)
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "standin/postgres/connection.h"
#include "standin/postgres/row_codec.h"
#include "standin/postgres/table_layout.h"
#include "standin/keyed/record_store.h"

namespace standin::postgres {

// A failure of the server or of the table, said without any secret.
class PostgresError : public StoreError {
  public:
    using StoreError::StoreError;
};

// The schema a table name means: its own, or else where the search path
// finds the table (`existing`) or would make it. Throws PostgresError.
std::string schemaOf(Connection& connection, const TableName& name, bool existing);

class TableWriter {
  public:
    // Begins: an existing table is replaced when `replace`, else refused.
    // Throws PostgresError.
    TableWriter(Connection& connection, const TableLayout& layout, bool replace);
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // Adds the next record (numbered 1, 2, ...). Throws PostgresError.
    void append(RecordValues values);
    uint32_t rows() const { return rows_; }
    // Commits. Throws PostgresError (and then nothing was kept).
    void finish(const std::function<void()>& beforeCommit = {});

  private:
    void require(bool ok, const std::string& what);
    // Rolls back and throws.
    [[noreturn]] void abandon(const std::string& message);
    void flush();
    // After a COMMIT whose answer did not come: asks on a new connection
    // whether the new table (`madeOid`) stands. Returns when it does; throws
    // PostgresError when the table is as it was, StoreOutcomeUnknown when
    // that cannot be found out in time.
    void afterLostCommit(int backend, const std::string& madeOid, const std::string& why);

    Connection& connection_;
    const TableLayout& layout_;
    std::string pending_;
    CopyRowScratch scratch_;
    uint32_t rows_ = 0;
    bool inCopy_ = false;
    bool finished_ = false;
    std::chrono::milliseconds formerLimit_;
};

}  // namespace standin::postgres
