// An import's rows go into the table a batch at a time: whatever the count
// (none, one, a batch and one short or over, several and a rest) and however
// many rows a statement may take (fewer where a row has many values), every
// row is there once, under its record number, with its values and each
// key's stored sort key.
#include "standin/sqlite/sqlite_row_batch.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "standin/keyed/sort_key.h"
#include "standin/sqlite/sqlite_schema.h"

namespace {

using standin::ValueType;

// Record r's values as the test appends them: a name with é and blanks, a
// number, an amount that is now and then NaN.
std::string nameOf(size_t r) { return "n\xE9" + std::to_string(r % 7) + (r % 3 ? " x" : ""); }
int32_t numberOf(size_t r) { return static_cast<int32_t>(r * 37 % 101) - 50; }
double amountOf(size_t r) { return r % 5 == 0 ? std::nan("") : static_cast<double>(r) / 4; }

std::string hexOf(const std::string& bytes) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

std::string amountText(double amount) {
    if (std::isnan(amount)) return "NULL";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount);
    return text;
}

// Each row as text, in record order: record, name, number, amount (two
// places), the name's sort key in hex.
std::vector<std::string> rowsOf(sqlite3* db) {
    sqlite3_stmt* query = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT _record, name, number, amount, hex(_sortnc_name) FROM t ORDER BY _record", -1,
                                 &query, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    std::vector<std::string> rows;
    while (query != nullptr && sqlite3_step(query) == SQLITE_ROW) {
        auto text = [&](int c) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(query, c));
            return t == nullptr ? std::string("NULL") : std::string(t);
        };
        const std::string amount =
            sqlite3_column_type(query, 3) == SQLITE_NULL ? "NULL" : amountText(sqlite3_column_double(query, 3));
        rows.push_back(text(0) + "|" + text(1) + "|" + text(2) + "|" + amount + "|" + text(4));
    }
    sqlite3_finalize(query);
    return rows;
}

TEST(SqliteRowBatch, EveryRowIsThereOnceWithItsValues) {
    standin::FileSchema schema;
    schema.fields = {{"name", ValueType::String, 6}, {"number", ValueType::Long, 4}, {"amount", ValueType::Real, 8}};
    schema.keys = {{0, true}};
    struct Case {
        size_t rows;
        int parameterLimit;  // 0: SQLite's own (100 rows a statement); 10: 2 rows of 5 values
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{99, 0}, Case{100, 0}, Case{101, 0}, Case{250, 0}, Case{1, 10},
                          Case{2, 10}, Case{3, 10}, Case{7, 10}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, limit " + std::to_string(c.parameterLimit));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        if (c.parameterLimit > 0) sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, c.parameterLimit);
        standin::sqlite::createTable(db, schema, "t");
        std::vector<std::string> expected;
        {
            standin::sqlite::RowBatch batch(db, schema, "t");
            BoundValue name = BoundValue::makeString(6);
            BoundValue number = BoundValue::makeLong();
            BoundValue amount = BoundValue::makeReal();
            const BoundValue* values[] = {&name, &number, &amount};
            for (size_t r = 1; r <= c.rows; ++r) {
                name.assignText(nameOf(r));
                number.longValue = numberOf(r);
                amount.realValue = amountOf(r);
                batch.add(static_cast<int64_t>(r), values);
                std::string sortKey;
                standin::storedSortKeyOfValue(name, true, 6, sortKey);
                expected.push_back(std::to_string(r) + "|n\xC3\xA9" + nameOf(r).substr(2) + "|" +
                                   std::to_string(numberOf(r)) + "|" + amountText(amountOf(r)) + "|" + hexOf(sortKey));
                // Each value's buffer is the store's: changing it after the
                // add changes nothing kept.
                name.assignText("zzzzzz");
            }
            batch.finish();
        }
        EXPECT_EQ(rowsOf(db), expected);
        sqlite3_close(db);
    }
}

}  // namespace
