// The PostgreSQL store gives what the in-memory store gives: the same key
// order, the same record at every start value in either direction, the same
// values byte for byte (0x00, 0xFF, the bytes Windows-1252 leaves undefined,
// NaN, -0), and psql sees the texts as they are.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "standin/postgres/tests/server_fixture.h"
#include "standin/keyed/sort_key.h"
#include "standin/postgres/table_layout.h"
#include "standin/keyed/testing/key_order.h"

namespace postgres_test {
namespace {

using standin::StoreResult;
using standin::StoreRow;

struct Fixture {
    std::string name;
    int32_t num;
    double score;
    std::string note;
};

const std::vector<Fixture>& records() {
    static const std::vector<Fixture> all = {
        {"smith", 7, 1.5, "a"},
        {"SMITH", -5, -0.0, std::string("\0\0", 2)},
        {"Smith", 0, 0.0, "\x81x"},
        {"", std::numeric_limits<int32_t>::min(), std::nan(""), ""},
        {"\xff\xff", std::numeric_limits<int32_t>::max(), -INFINITY, "\xff"},
        {std::string("a\0b", 3), 7, INFINITY, std::string("x\0", 2)},
        {"\xe9t\xe9", 3, -1e300, "\x80\x9f"},
        {"AB", 3, 1.5, "AB  "},
        {"AB\x01", 12, 2.25, " lead"},
        {"smith", 7, 1.5, "dup"},
        {"AB ", -1, -2.0, "\x9d\x8d"},
        {"\xe0\xc0", 1, 1e-300, "\xe0\xc0"},
        // Sort keys a string's text derives (printable ASCII) beside ones
        // it does not: a backslash, an end byte, a blank before a control.
        {"a\\b", 2, 0.5, "\\"},
        {"a b~", 4, 0.5, "{}"},
        {"ab\x1f", 5, 0.5, "ab \t"},
        {"ab \t", 6, 0.5, "ab\x1e"},
    };
    return all;
}

void declare(KeyedFile& file) {
    file.addField("name", BoundValue::makeString(6));
    file.addField("num", BoundValue::makeLong());
    file.addField("score", BoundValue::makeReal());
    file.addField("note", BoundValue::makeString(4));
    file.addKey("byName", 0, false);
    file.addKey("byNameNocase", 0, true);
    file.addKey("byNum", 1, false);
    file.addKey("byScore", 2, false);
}

void fill(KeyedFile& file) {
    for (const Fixture& r : records()) {
        file.field(0).assignText(r.name);
        file.field(1).assignInteger(r.num);
        file.field(2).assignReal(r.score);
        file.field(3).assignText(r.note);
        file.appendBuffer();
    }
}

// Values compared as the record stores them (a real by its bits, so that
// NaN equals NaN and -0 differs from +0).
std::string shown(const StoreRow& row) {
    std::string out = std::to_string(row.record) + ":";
    for (const BoundValue& v : row.values) {
        switch (v.type) {
            case standin::ValueType::String:
                out += "[" + v.bytes + "]";
                break;
            case standin::ValueType::Long:
                out += std::to_string(v.longValue) + ";";
                break;
            case standin::ValueType::Real:
                out += std::to_string(std::bit_cast<uint64_t>(v.realValue)) + ";";
                break;
        }
    }
    return out;
}

std::string outcome(StoreResult got, const StoreRow& row) {
    return got == StoreResult::Ok ? shown(row) : got == StoreResult::None ? "none" : "FAILED";
}

class StoreAgreement : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (IsSkipped()) return;
        declare(memory);
        fill(memory);
        declare(onServer);
        makeTable(onServer, "people", [&] { fill(onServer); });
    }

    KeyedFile memory{"people"};
    KeyedFile onServer{"people"};
};

TEST_F(StoreAgreement, KeyOrderIsTheMemoryStoresOnEveryKey) {
    for (size_t k = 0; k < memory.keys.size(); ++k) {
        EXPECT_EQ(standin::keyOrder(onServer, onServer.keys[k].get()), standin::keyOrder(memory, memory.keys[k].get()))
            << "key " << k;
    }
}

// Each string key's index orders by the stored sort key, whether the row
// holds it or its text derives it; and both kinds of row are here.
TEST_F(StoreAgreement, EachKeysIndexOrdersByTheStoredSortKey) {
    const standin::FieldSpec name{"name", standin::ValueType::String, 6};
    for (const bool nocase : {false, true}) {
        const std::string column = standin::postgres::TableLayout::sortKeyColumn(name, nocase);
        standin::postgres::Result rows = admin->run(
            "SELECT encode(" + standin::postgres::TableLayout::sortKeyExpression(name, nocase) + ", 'hex'), (" +
            column + " IS NULL)::text FROM " + standin::postgres::quoteIdentifier(schema) + ".people ORDER BY _record");
        ASSERT_TRUE(rows) << admin->lastError();
        ASSERT_EQ(rows.rows(), static_cast<int>(records().size()));
        int derived = 0;
        for (int r = 0; r < rows.rows(); ++r) {
            BoundValue value = BoundValue::makeString(6);
            value.assignText(records()[static_cast<size_t>(r)].name);
            std::string sortKey;
            standin::sortKeyOfValue(value, nocase, 6, sortKey);
            std::string hex;
            for (const char c : standin::storedSortKey(standin::ValueType::String, sortKey)) {
                static const char digits[] = "0123456789abcdef";
                hex += digits[static_cast<uint8_t>(c) >> 4];
                hex += digits[static_cast<uint8_t>(c) & 15];
            }
            EXPECT_EQ(rows.text(r, 0), hex) << column << " of record " << r + 1;
            derived += rows.text(r, 1) == "true" ? 1 : 0;
        }
        EXPECT_GT(derived, 0) << column;
        EXPECT_LT(derived, rows.rows()) << column;
    }
}

TEST_F(StoreAgreement, EveryRecordReadsBackByteForByte) {
    StoreRow a = memory.makeRow();
    StoreRow b = onServer.makeRow();
    for (uint32_t r = 0; r <= records().size() + 1; ++r) {
        EXPECT_EQ(outcome(onServer.browseRecord(r, b), b), outcome(memory.browseRecord(r, a), a)) << "record " << r;
    }
    EXPECT_EQ(onServer.recordCount(), memory.recordCount());
}

TEST_F(StoreAgreement, SeeksAndStepsLandWhereTheMemoryStoreLands) {
    // Start values: every record's own sort key, and values between and
    // beyond them (a prefix then 0x00, blanks, 0xFF, the lowest bytes).
    std::vector<std::string> probes;
    StoreRow row = memory.makeRow();
    for (uint32_t r = 1; r <= memory.recordCount(); ++r) {
        ASSERT_EQ(memory.browseRecord(r, row), StoreResult::Ok);
        for (const auto& key : memory.keys) probes.push_back(memory.placeOf(key.get(), row).sortKey);
    }
    for (const char* text : {"", "A", "AB", "s", "SMITH", "\xff", "\x7f", "zzzzzz"}) {
        for (bool nocase : {false, true}) probes.push_back(standin::sortKeyOfPrefix(text, nocase, 6));
    }
    probes.push_back(std::string(6, '\0'));
    probes.push_back(std::string(6, '\xff'));
    probes.push_back(std::string(4, '\x80'));
    probes.push_back(std::string(8, '\0'));
    probes.push_back(std::string(8, '\xff'));

    StoreRow a = memory.makeRow();
    StoreRow b = onServer.makeRow();
    for (size_t k = 0; k < memory.keys.size(); ++k) {
        const FileKey* mk = memory.keys[k].get();
        const FileKey* pk = onServer.keys[k].get();
        for (bool last : {false, true}) {
            EXPECT_EQ(outcome(onServer.browseEnd(pk, last, b), b), outcome(memory.browseEnd(mk, last, a), a));
        }
        const uint32_t width = standin::sortKeyWidth(memory.schema().fields[mk->field].type,
                                                     memory.schema().fields[mk->field].width);
        for (const std::string& probe : probes) {
            if (probe.size() != width) continue;  // a start value is as wide as its key
            for (bool forward : {true, false}) {
                const StoreResult ma = memory.browseSeek(mk, probe, forward, a);
                EXPECT_EQ(outcome(onServer.browseSeek(pk, probe, forward, b), b), outcome(ma, a))
                    << "key " << k << " forward " << forward;
                if (ma != StoreResult::Ok) continue;
                // One step on in each direction from where it landed.
                const standin::KeyPlace place = memory.placeOf(mk, a);
                for (bool onward : {true, false}) {
                    StoreRow sa = memory.makeRow();
                    StoreRow sb = onServer.makeRow();
                    EXPECT_EQ(outcome(onServer.browseStep(pk, place, onward, sb), sb),
                              outcome(memory.browseStep(mk, place, onward, sa), sa));
                }
            }
        }
    }
}

TEST_F(StoreAgreement, PsqlSeesTheTextsAsTheyAre) {
    // The server's own view of the columns: UTF-8 texts, clipped, and the
    // exact bytes only where the text cannot hold them.
    standin::postgres::Result rows = admin->run(
        "SELECT name, num::text, note, _bytes_note IS NOT NULL FROM " +
        standin::postgres::quoteIdentifier(schema) + ".people ORDER BY _record");
    ASSERT_TRUE(rows) << admin->lastError();
    ASSERT_EQ(rows.rows(), static_cast<int>(records().size()));
    auto cell = [&](int r, int c) { return std::string(rows.bytes(r, c)); };
    EXPECT_EQ(cell(0, 0), "smith");
    EXPECT_EQ(cell(6, 0), "\u00e9t\u00e9");
    EXPECT_EQ(cell(6, 2), "\u20ac\u0178");
    EXPECT_EQ(cell(6, 3), "f");
    EXPECT_EQ(cell(7, 2), "AB");  // trailing blanks clipped
    EXPECT_EQ(cell(1, 3), "t");   // 0x00 bytes: the text cannot hold them
    EXPECT_EQ(cell(2, 3), "t");   // 0x81: undefined in Windows-1252
    EXPECT_EQ(cell(3, 1), "-2147483648");
    standin::postgres::Result fields = admin->run(
        "SELECT string_agg(field || ' ' || type || ' ' || width, ', ' ORDER BY position) FROM " +
        standin::postgres::quoteIdentifier(schema) + ".lookup_fields WHERE table_name = 'people'");
    ASSERT_TRUE(fields) << admin->lastError();
    EXPECT_EQ(std::string(fields.bytes(0, 0)), "name string 6, num long 4, score real 8, note string 4");
}

TEST_F(StoreAgreement, TheReadSequenceRunsAsOnTheMemoryStore) {
    // The runtime's own operations, the same calls on both files.
    auto walk = [](KeyedFile& file, size_t key, const std::string& start, int downs, int ups) {
        std::string trace;
        file.field(file.keys[key]->field).assignText(start);
        file.setKey(file.keys[key].get());
        for (int i = 0; i < downs; ++i) trace += std::to_string(file.next()) + "/" + file.position() + " ";
        for (int i = 0; i < ups; ++i) trace += std::to_string(file.previous()) + "/" + file.position() + " ";
        trace += "reget " + std::to_string(file.reget("3")) + " " + std::to_string(file.next()) + "/" +
                 file.position();
        return trace;
    };
    for (size_t key = 0; key < memory.keys.size(); ++key) {
        for (const char* start : {"", "AB", "smi", "\xff"}) {
            EXPECT_EQ(walk(onServer, key, start, 14, 15), walk(memory, key, start, 14, 15)) << key << start;
        }
    }
}

// The count a pick list shows is kept by the table's triggers, right after
// another program deletes, adds or truncates rows; a table made before the
// count was kept (no triggers) has its rows counted.
TEST_F(StoreAgreement, TheRecordCountFollowsRowsOthersDeleteAndAdd) {
    const uint32_t all = static_cast<uint32_t>(records().size());
    EXPECT_EQ(onServer.recordCount(), all);
    const std::string people = standin::postgres::quoteIdentifier(schema) + ".people";
    ASSERT_TRUE(admin->run("DELETE FROM " + people + " WHERE _record IN (" + std::to_string(all) + ", 2, 3)"))
        << admin->lastError();
    EXPECT_EQ(onServer.recordCount(), all - 3);
    auto insert = [&](int record) {
        return static_cast<bool>(admin->run("INSERT INTO " + people +
                                            " (name, num, score, note, _record, _sort_name, _sortnc_name, _sort_num,"
                                            " _sort_score) VALUES ('x', 1, 1, 'y', " +
                                            std::to_string(record) + ", '', '', '', '')"));
    };
    ASSERT_TRUE(insert(100)) << admin->lastError();
    EXPECT_EQ(onServer.recordCount(), all - 2);

    KeyedFile reopened("people");
    declare(reopened);
    reopened.useStore(std::make_unique<PostgresStore>(reopened.schema(), std::make_shared<Connections>(), "",
                                                      table("people")));
    EXPECT_EQ(reopened.recordCount(), all - 2);
    ASSERT_TRUE(admin->run("TRUNCATE " + people));
    EXPECT_EQ(reopened.recordCount(), 0u);

    ASSERT_TRUE(admin->run("DROP TRIGGER _lookupfield_count_delete ON " + people));
    ASSERT_TRUE(insert(1)) << admin->lastError();
    KeyedFile older("people");
    declare(older);
    older.useStore(std::make_unique<PostgresStore>(older.schema(), std::make_shared<Connections>(), "",
                                                   table("people")));
    EXPECT_EQ(older.recordCount(), 1u);
}

TEST_F(ServerTest, FilesOfOneDatabaseShareOneConnection) {
    auto connections = std::make_shared<Connections>();
    KeyedFile first("first");
    KeyedFile second("second");
    declare(first);
    declare(second);
    makeTable(first, "first", [&] { fill(first); }, connections);
    // Another spelling of the same database.
    auto store = std::make_unique<PostgresStore>(second.schema(), connections, "dbname=postgres connect_timeout=5",
                                                 table("first"));
    second.useStore(std::move(store));
    EXPECT_EQ(standin::keyOrder(second, second.keys[0].get()), standin::keyOrder(first, first.keys[0].get()));
    EXPECT_EQ(connections->forDatabase("")->connectCount(), 1);
    EXPECT_EQ(connections->forDatabase("dbname=postgres connect_timeout=5").get(),
              connections->forDatabase("").get());
}

}  // namespace
}  // namespace postgres_test
