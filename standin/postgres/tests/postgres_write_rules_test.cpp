// Rows that other programs write with plain SQL: the table's trigger gives
// each the runtime's sort key, byte for byte, so that a file reading the
// table finds it at its place at the next read, and psql's inserts, updates
// of the key and deletes are seen with the record count right.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host/host_runtime.h"
#include "standin/keyed/sort_key.h"
#include "standin/postgres/table_layout.h"
#include "standin/postgres/tests/server_fixture.h"
#include "standin/values/charset.h"
#include "standin/values/windows1252.h"

namespace postgres_test {
namespace {

using standin::FieldSpec;
using standin::ValueType;
using standin::postgres::quoteIdentifier;
using standin::postgres::TableLayout;

std::string hex(std::string_view bytes) {
    std::string out;
    char two[3];
    for (char c : bytes) {
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
        out += two;
    }
    return out;
}

std::string shortest(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

class WrittenByOthers : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (IsSkipped()) return;
        file.addField("name", BoundValue::makeString(6));
        file.addField("n", BoundValue::makeLong());
        file.addField("r", BoundValue::makeReal());
        file.addKey("byName", 0, false);
        file.addKey("byNameNocase", 0, true);
        file.addKey("byN", 1, false);
        file.addKey("byR", 2, false);
        makeTable(file, "t", [&] {
            for (const char* name : {"adams", "brown"}) {
                file.field(0).assignText(name);
                file.appendBuffer();
            }
        });
        people = quoteIdentifier(schema) + ".t";
    }

    // The key as the index orders it, in hex, for the row `record`.
    std::string indexedKey(const FieldSpec& field, bool nocase, int64_t record) {
        standin::postgres::Result got = admin->run("SELECT encode(" + TableLayout::sortKeyExpression(field, nocase) +
                                                       ", 'hex') FROM " + people + " WHERE _record = $1",
                                                   {std::to_string(record)});
        if (!got || got.rows() != 1) return "(no row: " + admin->lastError() + ")";
        return got.text(0, 0);
    }

    static std::string expected(const BoundValue& value, bool nocase, uint32_t width) {
        std::string key;
        standin::storedSortKeyOfValue(value, nocase, width, key);
        return hex(key);
    }

    // psql, as another program, on the server the tests run against.
    static int psql(const std::string& sql) {
        const std::string command = "psql -X -q -v ON_ERROR_STOP=1 -c \"" + sql + "\" >/dev/null 2>&1";
        return std::system(command.c_str());
    }

    KeyedFile file{"t"};
    std::string people;
};

TEST_F(WrittenByOthers, EveryValueGetsTheRuntimesSortKey) {
    std::vector<char32_t> characters;
    for (int b = 1; b < 256; ++b) {
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) characters.push_back(standin::windows1252Character(static_cast<uint8_t>(b)));
    }
    // Characters Windows-1252 lacks read as `?`, and so are ordered.
    for (char32_t other : {U'\u0141', U'\u0416', U'\u4e2d', U'\U0001F600'}) characters.push_back(other);
    const std::vector<double> reals{0.0, -0.0, 1.5, -1.5, 1e-300, -1e300, INFINITY, -INFINITY, std::nan(""), 3.0};
    std::mt19937 random(27);
    const FieldSpec name{"name", ValueType::String, 6};
    for (int64_t record = 10; record < 410; ++record) {
        std::u32string text;
        const int length = static_cast<int>(random() % 9);
        for (int i = 0; i < length; ++i) text += random() % 4 == 0 ? U' ' : characters[random() % characters.size()];
        std::string utf8;
        for (char32_t c : text) standin::appendUtf8(utf8, c);
        const int32_t n = static_cast<int32_t>(random());
        const double r = reals[random() % reals.size()];
        ASSERT_TRUE(admin->run("INSERT INTO " + people + " (_record, name, n, r) VALUES ($1, $2, $3, $4)",
                               {std::to_string(record), utf8, std::to_string(n), std::isnan(r) ? "NaN" : shortest(r)}))
            << admin->lastError();
        std::string bytes;
        standin::utf8ToWindows1252Lossy(utf8, bytes);
        BoundValue value = BoundValue::makeString(6);
        value.assignText(bytes);
        ASSERT_EQ(indexedKey(name, false, record), expected(value, false, 6)) << utf8;
        ASSERT_EQ(indexedKey(name, true, record), expected(value, true, 6)) << utf8;
        BoundValue number = BoundValue::makeLong();
        number.assignInteger(n);
        ASSERT_EQ(indexedKey({"n", ValueType::Long, 4}, false, record), expected(number, false, 4));
        BoundValue real = BoundValue::makeReal();
        real.assignReal(r);
        ASSERT_EQ(indexedKey({"r", ValueType::Real, 8}, false, record), expected(real, false, 8)) << r;
    }
}

// An update of the text leaves the exact bytes that went with the old text
// behind; a write of the sort key itself is put right.
TEST_F(WrittenByOthers, AnUpdateKeepsTheRowsOwnValues) {
    ASSERT_TRUE(admin->run("UPDATE " + people + " SET _bytes_name = '\\x618162'::bytea, _sort_name = '\\x00' WHERE _record = 1"))
        << admin->lastError();
    BoundValue exact = BoundValue::makeString(6);
    exact.assignText("a\x81" "b");
    EXPECT_EQ(indexedKey({"name", ValueType::String, 6}, false, 1), expected(exact, false, 6));
    ASSERT_TRUE(admin->run("UPDATE " + people + " SET name = '\u00c4rger' WHERE _record = 1")) << admin->lastError();
    standin::postgres::Result left = admin->run("SELECT _bytes_name IS NULL FROM " + people + " WHERE _record = 1");
    ASSERT_TRUE(left);
    EXPECT_EQ(left.text(0, 0), "t");
    BoundValue text = BoundValue::makeString(6);
    text.assignText("\xc4rger");
    EXPECT_EQ(indexedKey({"name", ValueType::String, 6}, true, 1), expected(text, true, 6));
}

// psql's writes while the file reads: each is seen at the next read, at its
// place in key order, with the count right.
TEST_F(WrittenByOthers, PsqlsWritesAreFoundAtTheNextRead) {
    if (std::system("command -v psql >/dev/null 2>&1") != 0) GTEST_SKIP() << "no psql";
    FileKey* byNameNocase = file.keys[1].get();
    // As the lookup field searches: the file closed and opened again, then
    // the first record at or after the typed text.
    auto firstAt = [&](const std::string& typed) {
        ClaFileClose(&file);
        ClaFileOpen(&file, 0x22);
        file.field(0).assignText(typed);
        ClaFileSetKeyKey(byNameNocase, byNameNocase);
        ClaFileNext(&file);
        return ClaErrCode() == standin::kNoError ? file.field(0).text() : std::string("(none)");
    };
    EXPECT_EQ(firstAt("\xc4"), "(none)");
    ASSERT_EQ(psql("INSERT INTO " + people + " (_record, name, n, r) VALUES (3, '\u00c4ngelholmx', 3, 0)"), 0);
    EXPECT_EQ(firstAt("\xc4"), "\xc4ngelh");
    EXPECT_EQ(file.recordCount(), 3u);
    ASSERT_EQ(psql("UPDATE " + people + " SET name = 'cohen' WHERE _record = 3"), 0);
    EXPECT_EQ(firstAt("\xc4"), "(none)");
    EXPECT_EQ(firstAt("c"), "cohen ");
    ASSERT_EQ(psql("INSERT INTO " + people + " (_record, name, n, r) VALUES (3, 'zed', 3, 0)"
                   " ON CONFLICT (_record) DO UPDATE SET name = excluded.name"), 0);
    EXPECT_EQ(firstAt("c"), "zed   ");
    EXPECT_EQ(file.recordCount(), 3u);
    ASSERT_EQ(psql("DELETE FROM " + people + " WHERE _record = 3"), 0);
    EXPECT_EQ(firstAt("c"), "(none)");
    EXPECT_EQ(file.recordCount(), 2u);
}

// The same in a UTF-8 table: a text's own bytes, cut to the width at whole
// characters, upper-cased by the UTF-8 rule for nocase.
class WrittenByOthersUtf8 : public WrittenByOthers {
  protected:
    void SetUp() override {
        before_ = standin::processCharset();
        standin::setProcessCharset(standin::Charset::Utf8);
        ServerTest::SetUp();
        if (IsSkipped()) return;
        file.addField("name", BoundValue::makeString(12));
        file.addKey("byName", 0, false);
        file.addKey("byNameNocase", 0, true);
        makeTable(file, "t", [&] {
            file.field(0).assignText("Łomża");
            file.appendBuffer();
        });
        people = quoteIdentifier(schema) + ".t";
    }
    void TearDown() override {
        WrittenByOthers::TearDown();
        standin::setProcessCharset(before_);
    }
    standin::Charset before_ = standin::Charset::Windows1252;
};

using standin::utf8Of;

// Characters of scripts with case and without, ß, ı and ŉ (their capitals
// have another length: unchanged), four-byte ones, texts longer than the
// width too (cut before the character that would not fit).
TEST_F(WrittenByOthersUtf8, EveryTextGetsTheRuntimesSortKey) {
    std::vector<std::string> characters;
    for (char32_t c = 1; c < 0x250; ++c) characters.push_back(utf8Of(c));
    for (char32_t c = 0x370; c < 0x530; ++c) characters.push_back(utf8Of(c));
    for (char32_t c : {0x1E9EU, 0x2C65U, 0xA64BU, 0xFF41U, 0x4E2DU, 0x10428U, 0x1F600U}) characters.push_back(utf8Of(c));
    const FieldSpec name{"name", ValueType::String, 12};
    std::mt19937 random(29);
    for (int64_t record = 10; record < 410; ++record) {
        std::string text;
        const int length = static_cast<int>(random() % 10);
        for (int i = 0; i < length; ++i) text += random() % 4 == 0 ? std::string(" ") : characters[random() % characters.size()];
        ASSERT_TRUE(admin->run("INSERT INTO " + people + " (_record, name) VALUES ($1, $2)", {std::to_string(record), text}))
            << admin->lastError();
        BoundValue value = BoundValue::makeString(12);
        value.assignText(text);
        ASSERT_EQ(indexedKey(name, false, record), expected(value, false, 12)) << text;
        ASSERT_EQ(indexedKey(name, true, record), expected(value, true, 12)) << text;
    }
    // An update of the text gives it the new text's key.
    ASSERT_TRUE(admin->run("UPDATE " + people + " SET name = 'łódź' WHERE _record = 1"));
    BoundValue lodz = BoundValue::makeString(12);
    lodz.assignText("ŁÓDŹ");
    EXPECT_EQ(indexedKey(name, true, 1), expected(lodz, false, 12));
}

}  // namespace
}  // namespace postgres_test
