// What keeps a table right while another program writes it with plain SQL:
// the sort key SQLite's own triggers give a row must be the runtime's, byte
// for byte, and a value they cannot order must be refused, never stored out
// of order; the kept count must follow INSERT OR REPLACE.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <string>
#include <vector>

#include "host/host_runtime.h"
#include "standin/keyed/sort_key.h"
#include "standin/sqlite/sqlite_file.h"
#include "standin/sqlite/tests/people_database.h"
#include "standin/sqlite/sqlite_schema.h"
#include "standin/sqlite/sqlite_write_rules.h"
#include "standin/values/charset.h"
#include "standin/values/windows1252.h"

namespace {

using standin::FieldSpec;
using standin::FileSchema;
using standin::ValueType;

// A table as the runtime makes one, in a database in memory, written by
// plain SQL on the same connection (the triggers run in whichever
// connection writes).
class WrittenTable : public ::testing::Test {
  protected:
    void SetUp() override { makeTable(6); }
    // name string `nameWidth` (exact and nocase keys), code string 3 (no
    // key), n long (a key).
    void makeTable(uint32_t nameWidth) {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        schema_.fields = {{"name", ValueType::String, nameWidth}, {"code", ValueType::String, 3}, {"n", ValueType::Long, 4}};
        schema_.keys = {{0, false}, {0, true}, {2, false}};
        exec("BEGIN");
        standin::sqlite::createTable(db_, schema_, "t");
        standin::sqlite::createIndexes(db_, schema_, "t");
        standin::sqlite::recordFieldTypes(db_, schema_, "t");
        standin::sqlite::recordCount(db_, "t", 0);
        standin::sqlite::makeWriteRules(db_, schema_, "t");
        exec("COMMIT");
    }
    void TearDown() override { sqlite3_close(db_); }

    int exec(const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        lastError_ = error ? error : "";
        sqlite3_free(error);
        return rc;
    }
    // Inserts (record, name as UTF-8, n); the result code.
    int insert(int64_t record, const std::string& name, int64_t n, const char* verb = "INSERT") {
        sqlite3_stmt* s = nullptr;
        const std::string sql = std::string(verb) + " INTO t (_record, name, code, n) VALUES (?1, ?2, 'c', ?3)";
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, record);
        sqlite3_bind_text(s, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 3, n);
        const int rc = sqlite3_step(s);
        lastError_ = sqlite3_errmsg(db_);
        sqlite3_finalize(s);
        return rc;
    }
    std::string blob(const std::string& column, int64_t record) {
        sqlite3_stmt* s = nullptr;
        const std::string sql = "SELECT typeof(" + column + "), " + column + " FROM t WHERE _record = ?1";
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, record);
        std::string out = "(no row)";
        if (sqlite3_step(s) == SQLITE_ROW) {
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            out = type == "blob" ? std::string(static_cast<const char*>(sqlite3_column_blob(s, 1)),
                                               static_cast<size_t>(sqlite3_column_bytes(s, 1)))
                                 : "(" + type + ")";
        }
        sqlite3_finalize(s);
        return out;
    }
    int64_t number(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
        const int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    }
    int64_t keptCount() { return number("SELECT records FROM _lookupfield_counts WHERE table_name = 't'"); }
    int64_t rows() { return number("SELECT count(*) FROM t"); }

    // The runtime's stored sort key of a string value read from the table.
    static std::string expectedKey(const std::string& utf8, uint32_t width, bool nocase) {
        std::string bytes;
        standin::utf8ToWindows1252Lossy(utf8, bytes);
        BoundValue value = BoundValue::makeString(width);
        value.assignText(bytes);
        std::string key;
        standin::storedSortKeyOfValue(value, nocase, width, key);
        return key;
    }
    static std::string expectedKey(int64_t n) {
        BoundValue value = BoundValue::makeLong();
        value.assignInteger(n);
        std::string key;
        standin::storedSortKeyOfValue(value, false, 4, key);
        return key;
    }

    sqlite3* db_ = nullptr;
    FileSchema schema_;
    std::string lastError_;
};

// Every byte Windows-1252 has as text (no 0x00, none of its five undefined
// bytes), in random texts of random length, blanks and controls among them
// but never a blank right before a control (which is refused).
TEST_F(WrittenTable, EveryCharacterGetsTheRuntimesSortKey) {
    std::vector<int> bytes;
    for (int b = 1; b < 256; ++b) {
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) bytes.push_back(b);
    }
    std::mt19937 random(27);
    for (int64_t record = 1; record <= 1500; ++record) {
        std::string text;
        const int length = static_cast<int>(random() % 9);
        for (int i = 0; i < length; ++i) {
            // Blanks often, so that runs of them stand inside and at the end.
            int b = random() % 4 == 0 ? ' ' : bytes[random() % bytes.size()];
            if (b < 0x20 && !text.empty() && text.back() == ' ') b = 'x';
            text += static_cast<char>(b);
        }
        const std::string utf8 = standin::windows1252ToUtf8(text);
        ASSERT_EQ(insert(record, utf8, static_cast<int64_t>(random()) - 2147483648LL), SQLITE_DONE) << lastError_;
        ASSERT_EQ(blob("_sort_name", record), expectedKey(utf8, 6, false)) << "text " << utf8;
        ASSERT_EQ(blob("_sortnc_name", record), expectedKey(utf8, 6, true)) << "text " << utf8;
    }
    EXPECT_EQ(keptCount(), 1500);
}

TEST_F(WrittenTable, LongsGetTheRuntimesSortKey) {
    const std::vector<int64_t> values{0, 1, -1, 255, 256, -256, 65535, 2147483647, -2147483648LL, 123456789, -98765432};
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(insert(static_cast<int64_t>(i) + 1, "x", values[i]), SQLITE_DONE) << lastError_;
        EXPECT_EQ(blob("_sort_n", static_cast<int64_t>(i) + 1), expectedKey(values[i])) << values[i];
    }
}

TEST_F(WrittenTable, AnUpdateOfTheKeyMovesTheRow) {
    ASSERT_EQ(insert(1, "abc", 5), SQLITE_DONE);
    ASSERT_EQ(exec("UPDATE t SET name = 'Ärger', n = -7 WHERE _record = 1"), SQLITE_OK) << lastError_;
    EXPECT_EQ(blob("_sort_name", 1), expectedKey("Ärger", 6, false));
    EXPECT_EQ(blob("_sortnc_name", 1), expectedKey("Ärger", 6, true));
    EXPECT_EQ(blob("_sort_n", 1), expectedKey(-7));
    // A write of the sort key itself is put right again by the next change
    // of the key; one of another field leaves it as it is.
    ASSERT_EQ(exec("UPDATE t SET code = 'zz' WHERE _record = 1"), SQLITE_OK);
    EXPECT_EQ(blob("_sort_name", 1), expectedKey("Ärger", 6, false));
    ASSERT_EQ(exec("UPDATE t SET name = NULL WHERE _record = 1"), SQLITE_OK);
    EXPECT_EQ(blob("_sort_name", 1), expectedKey("", 6, false));  // read as blank
}

// What the triggers cannot order is refused, with the rule's name, and the
// table is as it was.
TEST_F(WrittenTable, WhatCannotBeOrderedIsRefused) {
    ASSERT_EQ(insert(1, "keep", 1), SQLITE_DONE);
    struct Case {
        std::string sql;
        std::string says;
    };
    const std::vector<Case> cases{
        {"INSERT INTO t (_record, name, code, n) VALUES (2, 'Łódź', 'c', 1)", "a character that Windows-1252 lacks"},
        {"INSERT INTO t (_record, name, code, n) VALUES (2, 'a  ' || char(9), 'c', 1)", "a blank right before a control"},
        {"INSERT INTO t (_record, name, code, n) VALUES (2, 'a' || char(0) || 'b', 'c', 1)", "0x00"},
        {"INSERT INTO t (_record, name, code, n) VALUES (2, X'4142', 'c', 1)", "a blob"},
        {"INSERT INTO t (_record, name, code, n) VALUES (2, 'x', 'c', 1.5)", "whole number"},
        {"INSERT INTO t (_record, name, code, n) VALUES (2, 'x', 'c', 4294967296)", "whole number"},
        {"INSERT INTO t (_record, name, code, n) VALUES (2, 'x', 'c', 'ten')", "whole number"},
        {"UPDATE t SET name = 'Ĳssel' WHERE _record = 1", "rule _lookupfield_order_t_update"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exec(c.sql), SQLITE_CONSTRAINT) << c.sql;
        EXPECT_NE(lastError_.find(c.says), std::string::npos) << c.sql << ": " << lastError_;
        EXPECT_NE(lastError_.find("rule _lookupfield_order_t_"), std::string::npos) << lastError_;
    }
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(keptCount(), 1);
    EXPECT_EQ(blob("_sort_name", 1), expectedKey("keep", 6, false));
    // Past the field's width nothing is read, so nothing there is refused.
    EXPECT_EQ(insert(2, "sixchrŁ  \t", 1), SQLITE_DONE) << lastError_;
    EXPECT_EQ(blob("_sort_name", 2), expectedKey("sixchr", 6, false));
}

TEST_F(WrittenTable, TheCountFollowsEveryWayOfWriting) {
    for (const bool recursive : {false, true}) {
        SCOPED_TRACE(recursive ? "recursive triggers" : "no recursive triggers");
        exec(std::string("PRAGMA recursive_triggers = ") + (recursive ? "ON" : "OFF"));
        exec("DELETE FROM t");
        ASSERT_EQ(keptCount(), 0);
        for (int64_t r = 1; r <= 4; ++r) ASSERT_EQ(insert(r, "n" + std::to_string(r), r), SQLITE_DONE);
        const std::vector<std::string> writes{
            "INSERT OR REPLACE INTO t (_record, name, code, n) VALUES (2, 'two', 'c', 2)",
            "REPLACE INTO t (_record, name, code, n) VALUES (5, 'five', 'c', 5)",
            "INSERT OR IGNORE INTO t (_record, name, code, n) VALUES (3, 'three', 'c', 3)",
            "INSERT INTO t (_record, name, code, n) VALUES (3, 'three', 'c', 3)",  // fails: no change
            "INSERT INTO t (_record, name, code, n) VALUES (6, 'six', 'c', 6) ON CONFLICT (_record) DO NOTHING",
            "INSERT INTO t (_record, name, code, n) VALUES (6, 'sixty', 'c', 6) ON CONFLICT (_record) DO UPDATE SET name = excluded.name",
            "UPDATE OR REPLACE t SET _record = 1 WHERE _record = 2",
            "UPDATE OR IGNORE t SET _record = 3 WHERE _record = 4",
            "UPDATE t SET _record = 40 WHERE _record = 4",
            "DELETE FROM t WHERE _record = 5",
        };
        for (const std::string& sql : writes) {
            exec(sql);
            ASSERT_EQ(keptCount(), rows()) << sql;
        }
        EXPECT_EQ(blob("_sort_name", 6), expectedKey("sixty", 6, false));
    }
}

// The sqlite3 shell's writes while a file reads the table: each is seen at
// the next read, at its place in key order, with the count right.
class ShellWrites : public sqlite_tests::PeopleDatabaseTest {
  protected:
    int shell(const std::string& path, const std::string& sql) {
        const std::string command = "sqlite3 -bail '" + path + "' \"" + sql + "\" >/dev/null 2>&1";
        return std::system(command.c_str());
    }
};

TEST_F(ShellWrites, AreFoundAtTheNextRead) {
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3 shell";
    const std::string path = makeDatabase("people.db", {"ADAMS", "BROWN"});
    sqlite_tests::People people;
    standin::openSqliteTable(people.file, path, "people");
    // As the lookup field searches: the file closed and opened again, then
    // the first record at or after the typed text.
    auto firstAt = [&](const std::string& typed) {
        ClaFileClose(&people.file);
        ClaFileOpen(&people.file, 0x22);
        people.startAt(typed);
        const sqlite_tests::Read got = people.read(true);
        return got.first == standin::kNoError ? people.file.field(people.nameField).text() : std::string("(none)");
    };
    EXPECT_EQ(firstAt("\xc4"), "(none)");
    ASSERT_EQ(shell(path, "INSERT INTO people (_record, name, id) VALUES (3, '\u00c4ngelholmx', 3)"), 0);
    EXPECT_EQ(firstAt("\xc4"), "\xc4ngelhol");
    EXPECT_EQ(people.file.recordCount(), 3u);
    ASSERT_EQ(shell(path, "UPDATE people SET name = 'COHEN' WHERE _record = 3"), 0);
    EXPECT_EQ(firstAt("\xc4"), "(none)");
    EXPECT_EQ(firstAt("C"), "COHEN   ");
    ASSERT_EQ(shell(path, "INSERT OR REPLACE INTO people (_record, name, id) VALUES (3, 'ZED', 3)"), 0);
    EXPECT_EQ(firstAt("C"), "ZED     ");
    EXPECT_EQ(people.file.recordCount(), 3u);
    // Refused, and the table as it was.
    EXPECT_NE(shell(path, "INSERT INTO people (_record, name, id) VALUES (4, '\u0141\u00f3d\u017a', 4)"), 0);
    EXPECT_EQ(people.file.recordCount(), 3u);
    ASSERT_EQ(shell(path, "DELETE FROM people WHERE _record = 3"), 0);
    EXPECT_EQ(firstAt("C"), "(none)");
    EXPECT_EQ(people.file.recordCount(), 2u);
}


// The same in a UTF-8 table: the triggers upper-case by the UTF-8 rule,
// character by character, and refuse what SQLite's SQL cannot cut.
class WrittenUtf8Table : public WrittenTable {
  protected:
    void SetUp() override {
        before_ = standin::processCharset();
        standin::setProcessCharset(standin::Charset::Utf8);
        makeTable(12);
    }
    void TearDown() override {
        WrittenTable::TearDown();
        standin::setProcessCharset(before_);
    }
    // The runtime's stored sort key of a UTF-8 text as a UTF-8 field holds it.
    static std::string expectedUtf8Key(const std::string& utf8, uint32_t width, bool nocase) {
        BoundValue value = BoundValue::makeString(width);
        value.assignText(utf8);
        std::string key;
        standin::storedSortKeyOfValue(value, nocase, width, key);
        return key;
    }
    standin::Charset before_ = standin::Charset::Windows1252;
};

using standin::utf8Of;

// Characters of every script with case and some without, those whose
// capital is longer or shorter (ß, ı, ŉ: unchanged), a four-byte one with
// a capital (𐐨) and one without, in random texts of at most the width.
TEST_F(WrittenUtf8Table, EveryCharacterGetsTheRuntimesSortKey) {
    std::vector<std::string> characters;
    for (char32_t c = 1; c < 0x250; ++c) characters.push_back(utf8Of(c));
    for (char32_t c = 0x370; c < 0x530; ++c) characters.push_back(utf8Of(c));  // Greek, Cyrillic, Armenian
    for (char32_t c : {0x1E9EU, 0x2C65U, 0xA64BU, 0xFF41U, 0x4E2DU, 0x10428U, 0x1F600U}) characters.push_back(utf8Of(c));
    std::mt19937 random(29);
    for (int64_t record = 1; record <= 1500; ++record) {
        std::string text;
        while (true) {
            std::string next = random() % 4 == 0 ? std::string(" ") : characters[random() % characters.size()];
            if (static_cast<uint8_t>(next[0]) < 0x20 && !text.empty() && text.back() == ' ') next = "x";
            if (text.size() + next.size() > 12 || random() % 8 == 0) break;
            text += next;
        }
        ASSERT_EQ(insert(record, text, 1), SQLITE_DONE) << lastError_ << " text " << text;
        ASSERT_EQ(blob("_sort_name", record), expectedUtf8Key(text, 12, false)) << "text " << text;
        ASSERT_EQ(blob("_sortnc_name", record), expectedUtf8Key(text, 12, true)) << "text " << text;
    }
    // A character Windows-1252 lacks has its place here.
    ASSERT_EQ(insert(2000, "łódź", 1), SQLITE_DONE) << lastError_;
    EXPECT_EQ(blob("_sortnc_name", 2000), expectedUtf8Key("ŁÓDŹ", 12, false));
    EXPECT_EQ(keptCount(), 1501);
}

TEST_F(WrittenUtf8Table, WhatSqliteCannotCutIsRefused) {
    // 15 bytes: the runtime would cut before the second ź, which SQLite's
    // SQL cannot find.
    EXPECT_EQ(insert(1, "Łódź Wielkź", 1), SQLITE_CONSTRAINT);
    EXPECT_EQ(lastError_, "table t, field name: in this UTF-8 table a text longer than the field's 12 bytes cannot be "
                          "put in key order (rule _lookupfield_order_t_insert)");
    EXPECT_EQ(insert(1, "Łódź Wiel", 1), SQLITE_DONE) << lastError_;
    EXPECT_EQ(exec("UPDATE t SET name = 'Łódź Wielkźź' WHERE _record = 1"), SQLITE_CONSTRAINT);
    EXPECT_EQ(blob("_sortnc_name", 1), expectedUtf8Key("Łódź Wiel", 12, true));
    EXPECT_EQ(rows(), 1);
}

}  // namespace
