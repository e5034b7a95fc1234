/*
 * Turns records into rows of a SQLite table, gathering them in reused slots and writing a full set
 * with one multi-row INSERT. The constructor fixes the column order, the number of rows a
 * statement takes and both prepared statements. Each add converts a record's values into the next
 * slot, and the one that fills the last slot binds and runs the large statement. Rows short of a
 * full batch reach the table only through finish, which must therefore be called after the last
 * add.
 */
#include "standin/sqlite/sqlite_row_batch.h"

#include <algorithm>
#include <cmath>

#include "standin/keyed/sort_key.h"
#include "standin/sqlite/sqlite_schema.h"
#include "standin/values/charset.h"
#include "standin/values/windows1252.h"

namespace standin::sqlite {
namespace {

// Rows a statement inserts at most: past a hundred the batch gained
// nothing more (measured at 10^6 and 10^7 rows).
constexpr int kRowsPerBatch = 100;

// Two parameters a row and two rows end in "VALUES (?, ?), (?, ?)". The table name is quoted here,
// but the column list goes in as given, so the caller quotes it.
std::string insertOf(const std::string& table, const std::string& columns, int parametersPerRow, int rows) {
    std::string row = "(";
    for (int p = 0; p < parametersPerRow; ++p) row += p == 0 ? "?" : ", ?";
    row += ")";
    std::string sql = "INSERT INTO " + quoted(table) + " (" + columns + ") VALUES ";
    for (int r = 0; r < rows; ++r) sql += (r == 0 ? "" : ", ") + row;
    return sql;
}

}  // namespace

// The schema is held by reference and the connection by pointer, so both must outlive the batch.
RowBatch::RowBatch(sqlite3* db, const FileSchema& schema, const std::string& table)
    : db_(db), schema_(schema), table_(table), orderKeys_(orderColumnKeys(schema)) {
    // Record, then fields, then sort keys: bind numbers its parameters in this same order, so the
    // two must change together.
    std::string columns = kRecordColumn;
    for (const FieldSpec& field : schema.fields) columns += ", " + quoted(field.name);
    for (const std::string& column : orderColumns(schema)) columns += ", " + quoted(column);
    parametersPerRow_ = static_cast<int>(1 + schema.fields.size() + orderKeys_.size());
    // Within the parameters a statement may have (a table of many fields
    // takes fewer rows a statement).
    const int mostParameters = sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    // With a limit of 999, 8 parameters a row would allow 124 rows, cut to 100, while 20 a row
    // give 49. The lower bound keeps at least one slot for add to write to.
    const int rows = std::clamp(mostParameters / parametersPerRow_, 1, kRowsPerBatch);
    const std::string what = "cannot write table " + table;
    batch_ = prepare(db, insertOf(table, columns, parametersPerRow_, rows), what);
    one_ = prepare(db, insertOf(table, columns, parametersPerRow_, 1), what);
    rows_.resize(static_cast<size_t>(rows));
    for (Row& row : rows_) {
        row.fields.resize(schema.fields.size());
        row.sortKeys.resize(orderKeys_.size());
    }
}

void RowBatch::add(int64_t record, RecordValues values) {
    // The slot may still hold a row of an earlier batch; bind reads only the member that the new
    // kind selects.
    Row& row = rows_[kept_];
    row.record = record;
    for (size_t i = 0; i < schema_.fields.size(); ++i) {
        const BoundValue& value = *values[i];
        Value& kept = row.fields[i];
        switch (value.type) {
            case ValueType::String:
                kept.kind = Value::Kind::Text;
                // A UTF-8 text is kept as it is.
                if (processCharset() == Charset::Utf8) {
                    kept.text.assign(clipped(value.bytes));
                } else {
                    windows1252ToUtf8(clipped(value.bytes), kept.text);
                }
                break;
            case ValueType::Long:
                kept.kind = Value::Kind::Integer;
                kept.integer = value.longValue;
                break;
            case ValueType::Real:
                // NULL is how a real NaN is kept.
                kept.kind = std::isnan(value.realValue) ? Value::Kind::Null : Value::Kind::Real;
                kept.real = value.realValue;
                break;
        }
    }
    for (size_t c = 0; c < orderKeys_.size(); ++c) {
        const KeySpec& key = schema_.keys[orderKeys_[c]];
        storedSortKeyOfValue(*values[key.field], key.nocase, schema_.fields[key.field].width, row.sortKeys[c]);
    }
    // With a single slot this never returns early, and each record is inserted at once.
    if (++kept_ < rows_.size()) return;
    sqlite3_stmt* insert = batch_.get();
    // SQLite counts parameters from 1: at 8 a row, the third row starts at 17.
    for (size_t r = 0; r < rows_.size(); ++r) bind(insert, static_cast<int>(r) * parametersPerRow_ + 1, rows_[r]);
    kept_ = 0;  // inserted or, when that fails, given up with the transaction
    run(insert);
}

void RowBatch::finish() {
    // The count is cleared before the first insert, so a failure part way leaves nothing for a
    // second call to insert again.
    const size_t kept = kept_;
    kept_ = 0;
    for (size_t r = 0; r < kept; ++r) {
        bind(one_.get(), 1, rows_[r]);
        run(one_.get());
    }
}

// Texts and blobs are bound where they lie: a row's buffers stay as they
// are until its statement has run.
void RowBatch::bind(sqlite3_stmt* insert, int parameter, const Row& row) const {
    sqlite3_bind_int64(insert, parameter++, row.record);
    for (const Value& value : row.fields) {
        switch (value.kind) {
            case Value::Kind::Text:
                sqlite3_bind_text(insert, parameter, value.text.data(), static_cast<int>(value.text.size()),
                                  SQLITE_STATIC);
                break;
            case Value::Kind::Integer: sqlite3_bind_int64(insert, parameter, value.integer); break;
            case Value::Kind::Real: sqlite3_bind_double(insert, parameter, value.real); break;
            case Value::Kind::Null: sqlite3_bind_null(insert, parameter); break;
        }
        // Advances for NULL too, or the later values would land in the wrong columns.
        ++parameter;
    }
    for (const std::string& sortKey : row.sortKeys) {
        sqlite3_bind_blob(insert, parameter++, sortKey.data(), static_cast<int>(sortKey.size()), SQLITE_STATIC);
    }
}

void RowBatch::run(sqlite3_stmt* insert) {
    // The statement is reset even when the step throws, as SQLite refuses new bindings on one that
    // has been stepped and not reset.
    ResetOnExit reset(insert);
    if (sqlite3_step(insert) != SQLITE_DONE) throw StoreError("cannot write table " + table_ + ": " + lastError(db_));
}

}  // namespace standin::sqlite
