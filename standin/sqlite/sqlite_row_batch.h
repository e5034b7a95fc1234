// The records an import appends to a SQLite table, inserted a hundred at a
// time by one multi-row INSERT: SQLite's work per statement (starting it,
// opening the table's cursor and finding the place again, ending it) was
// half of what an insert of one row costs. The rows of a batch not yet
// inserted are kept here, converted (texts in UTF-8, each key's stored sort
// key), until the batch is full or `finish` inserts the rest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/keyed/record_store.h"
#include "standin/sqlite/sqlite_handles.h"

namespace standin::sqlite {

class RowBatch {
  public:
    // For table `table`, already made with the schema's columns, in `db`'s
    // open transaction. Throws StoreError.
    RowBatch(sqlite3* db, const FileSchema& schema, const std::string& table);

    // Record `record`: kept, and the batch inserted once full. Throws
    // StoreError when SQLite refuses it.
    void add(int64_t record, RecordValues values);
    // Inserts the rows kept.
    void finish();

  private:
    struct Value {
        enum class Kind { Text, Integer, Real, Null } kind = Kind::Null;
        std::string text;
        int64_t integer = 0;
        double real = 0;
    };
    struct Row {
        int64_t record = 0;
        std::vector<Value> fields;
        std::vector<std::string> sortKeys;  // per order column
    };

    void bind(sqlite3_stmt* insert, int firstParameter, const Row& row) const;
    void run(sqlite3_stmt* insert);

    sqlite3* db_;
    const FileSchema& schema_;
    std::string table_;
    std::vector<size_t> orderKeys_;  // per order column, the key that fills it
    int parametersPerRow_ = 0;
    Statement batch_;  // rows_.size() rows
    Statement one_;    // a row
    std::vector<Row> rows_;
    size_t kept_ = 0;
};

}  // namespace standin::sqlite
