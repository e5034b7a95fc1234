// Tables the store reads: a declared file over an existing table is
// checked at once (a clear message for each thing that does not fit), a
// table is made in one transaction or not at all, and on a million rows
// every read the store runs is planned as an index scan.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "standin/postgres/tests/server_fixture.h"
#include "standin/postgres/table_writer.h"
#include "standin/keyed/testing/key_order.h"

namespace postgres_test {
namespace {

using standin::postgres::Connection;
using standin::postgres::PostgresError;
using standin::postgres::quoteIdentifier;
using standin::postgres::TableLayout;
using standin::postgres::TableWriter;

struct Declared {
    const char* what;
    std::vector<std::pair<std::string, BoundValue>> fields;
    std::vector<std::pair<size_t, bool>> keys;
};

void declare(KeyedFile& file, const Declared& d) {
    for (const auto& [name, value] : d.fields) file.addField(name, value);
    for (const auto& [field, nocase] : d.keys) file.addKey("k" + std::to_string(file.keys.size()), field, nocase);
}

class ExistingTable : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (IsSkipped()) return;
        KeyedFile made("customers");
        declare(made, {"", {{"name", BoundValue::makeString(20)}, {"age", BoundValue::makeLong()}}, {{0, true}}});
        makeTable(made, "customers", [&] {
            for (const char* n : {"ADAMS", "BROWN"}) {
                made.field(0).assignText(n);
                made.appendBuffer();
            }
        });
    }

    // The message a file declared as `d` over table `name` gets, or "".
    std::string openAs(const Declared& d, const std::string& name = "customers", std::string conninfo = "") {
        KeyedFile file("f");
        declare(file, d);
        try {
            PostgresStore store(file.schema(), std::make_shared<Connections>(), conninfo, table(name));
            return "";
        } catch (const PostgresError& e) {
            return e.what();
        }
    }
};

TEST_F(ExistingTable, EachMismatchIsNamedAtOnce) {
    const BoundValue name20 = BoundValue::makeString(20);
    const BoundValue age = BoundValue::makeLong();
    struct Case {
        Declared declared;
        std::string table;
        std::string expected;  // a piece of the message; "" when it opens
    };
    const std::vector<Case> cases = {
        {{"as made", {{"name", name20}, {"age", age}}, {{0, true}}}, "customers", ""},
        {{"fewer fields", {{"name", name20}}, {{0, true}}}, "customers", ""},
        {{"no such table", {{"name", name20}}, {}}, "nobody", "table nobody does not exist"},
        {{"no such column", {{"city", name20}}, {}}, "customers", "has no column city"},
        {{"another width", {{"name", BoundValue::makeString(12)}}, {}}, "customers", "column name of table customers holds string 20, field name is string 12"},
        {{"another type", {{"age", BoundValue::makeReal()}}, {}}, "customers", "column age of table customers is integer, not double precision"},
        {{"a string over a long", {{"age", BoundValue::makeString(4)}}, {}}, "customers", "is integer, not text"},
        {{"a key not indexed", {{"name", name20}}, {{0, false}}}, "customers", "has no column _sort_name"},
        {{"a key on an unindexed field", {{"name", name20}, {"age", age}}, {{1, false}}}, "customers", "_sort_age"},
    };
    for (const Case& c : cases) {
        const std::string message = openAs(c.declared, c.table);
        if (c.expected.empty()) {
            EXPECT_EQ(message, "") << c.declared.what;
        } else {
            EXPECT_NE(message.find(c.expected), std::string::npos) << c.declared.what << ": " << message;
        }
    }
}

// The index a key reads through, by the sort key it orders by.
std::string indexOver(Connection& admin, const std::string& customers, const std::string& sortColumn) {
    standin::postgres::Result found = admin.run(
        "SELECT indexrelid::regclass::text FROM pg_index WHERE indrelid = $1::regclass"
        " AND pg_get_indexdef(indexrelid, 1, false) LIKE '%' || $2 || '%'",
        {customers, sortColumn});
    return found && found.rows() == 1 ? found.text(0, 0) : "";
}

TEST_F(ExistingTable, ADroppedIndexOrFieldRecordIsNoticed) {
    const Declared asMade{"", {{"name", BoundValue::makeString(20)}}, {{0, true}}};
    const std::string index = indexOver(*admin, quoteIdentifier(schema) + ".customers", "_sortnc_name");
    ASSERT_FALSE(index.empty());
    ASSERT_TRUE(admin->run("DROP INDEX " + index)) << admin->lastError();
    EXPECT_NE(openAs(asMade).find("has no index on (_sortnc_name, _record)"), std::string::npos) << openAs(asMade);
    ASSERT_TRUE(admin->run("DROP TABLE " + quoteIdentifier(schema) + ".lookup_fields"));
    EXPECT_NE(openAs(asMade).find("no lookup_fields table"), std::string::npos) << openAs(asMade);
}

// A table made before sort keys were derived from the text: each string
// key's sort key stored in every row and indexed as it is. The reads no
// longer use that index, so the table is refused, with what to do; so is an
// index on some other expression.
TEST_F(ExistingTable, ATableOfTheFormerLayoutIsToBeImportedAgain) {
    const Declared asMade{"", {{"name", BoundValue::makeString(20)}}, {{0, true}}};
    const std::string customers = quoteIdentifier(schema) + ".customers";
    const std::string index = indexOver(*admin, customers, "_sortnc_name");
    ASSERT_FALSE(index.empty());
    ASSERT_TRUE(admin->run("DROP INDEX " + index)) << admin->lastError();
    ASSERT_TRUE(admin->run("CREATE INDEX ON " + customers + " ((COALESCE(_sortnc_name, decode(upper(name), 'escape'))), _record)"))
        << admin->lastError();
    EXPECT_NE(openAs(asMade).find("has no index on (_sortnc_name, _record)"), std::string::npos) << openAs(asMade);

    // That layout had no trigger to keep its sort keys.
    ASSERT_TRUE(admin->run("DROP TRIGGER _lookupfield_order ON " + customers)) << admin->lastError();
    ASSERT_TRUE(admin->run("UPDATE " + customers + " SET _sortnc_name = " +
                           TableLayout::sortKeyExpression({"name", standin::ValueType::String, 20}, true)))
        << admin->lastError();
    ASSERT_TRUE(admin->run("ALTER TABLE " + customers + " ALTER COLUMN _sortnc_name SET NOT NULL"));
    ASSERT_TRUE(admin->run("CREATE INDEX ON " + customers + " (_sortnc_name, _record)"));
    EXPECT_NE(openAs(asMade).find("import it again"), std::string::npos) << openAs(asMade);
}

TEST_F(ServerTest, AFailedMakeLeavesTheDatabaseAsItWas) {
    KeyedFile file("kept");
    declare(file, {"", {{"word", BoundValue::makeString(8)}}, {{0, false}}});
    makeTable(file, "kept", [&] {
        file.field(0).assignText("OLD");
        file.appendBuffer();
    });
    const FileKey* key = file.keys[0].get();
    // Replacing it with another record; `finish` ends the making, or the
    // writer goes with it unfinished.
    const auto replace = [&](const std::function<void(KeyedFile&)>& finish) {
        KeyedFile again("kept");
        declare(again, {"", {{"word", BoundValue::makeString(8)}}, {{0, false}}});
        std::shared_ptr<Connections> connections = std::make_shared<Connections>();
        again.fillStore(PostgresStore::create(again.schema(), connections, "", table("kept"), true));
        again.field(0).assignText("NEW");
        again.appendBuffer();
        finish(again);
    };
    // Abandoned half-way: the writer goes before it commits.
    replace([](KeyedFile&) {});
    // Stopped after the indexes are made, just before the commit.
    replace([](KeyedFile& again) {
        EXPECT_THROW(again.finishFilling([] { throw std::runtime_error("interrupted"); }), std::runtime_error);
    });
    EXPECT_EQ(standin::keyOrder(file, key), std::vector<uint32_t>{1});
    EXPECT_EQ(file.recordValue(1, 0).bytes, "OLD     ");

    // A writer that finds the table there without leave to replace it.
    const TableLayout layout(file.schema(), table("kept"));
    Connection connection("");
    try {
        TableWriter writer(connection, layout, false);
        FAIL() << "made over an existing table";
    } catch (const PostgresError& e) {
        EXPECT_NE(std::string(e.what()).find("already exists"), std::string::npos) << e.what();
    }
    EXPECT_EQ(file.recordValue(1, 0).bytes, "OLD     ");
}

TEST_F(ServerTest, EveryReadIsAnIndexScanOnAMillionRows) {
    KeyedFile file("big");
    declare(file, {"",
                   {{"name", BoundValue::makeString(24)}, {"num", BoundValue::makeLong()}, {"score", BoundValue::makeReal()}},
                   {{0, false}, {0, true}, {1, false}, {2, false}}});
    constexpr int kRows = 1'000'000;
    PostgresStore* store = makeTable(file, "big", [&] {
        char name[32];
        for (int i = 0; i < kRows; ++i) {
            std::snprintf(name, sizeof name, "n%07d", static_cast<int>((i * 7919LL) % kRows));
            file.field(0).assignText(name);
            file.field(1).assignInteger(i % 1000);
            file.field(2).assignReal(i * 0.5);
            file.appendBuffer();
        }
    });
    ASSERT_EQ(file.recordCount(), static_cast<uint32_t>(kRows));
    int statement = 0;
    for (const std::string& sql : store->readStatements()) {
        // The kept count is a row of a table of one row a table.
        if (sql.find("_lookupfield_counts") != std::string::npos) continue;
        const std::string name = "plan" + std::to_string(++statement);
        ASSERT_TRUE(admin->run("PREPARE " + name + " AS " + sql)) << admin->lastError();
        std::string args;
        if (sql.find("$2") != std::string::npos) {
            args = "('\\x6e30303030', 500000)";
        } else if (sql.find("$1::pg_catalog.bytea") != std::string::npos) {
            args = "('\\x6e30303030')";
        } else if (sql.find("$1::bigint") != std::string::npos) {
            args = "(500000)";
        }
        for (const char* mode : {"force_generic_plan", "force_custom_plan"}) {
            ASSERT_TRUE(admin->run(std::string("SET plan_cache_mode = ") + mode));
            standin::postgres::Result plan = admin->run("EXPLAIN EXECUTE " + name + args);
            ASSERT_TRUE(plan) << admin->lastError();
            std::string text;
            for (int r = 0; r < plan.rows(); ++r) text += std::string(plan.bytes(r, 0)) + "\n";
            EXPECT_TRUE(text.find("Index Scan") != std::string::npos ||
                        text.find("Index Only Scan") != std::string::npos)
                << sql << "\n" << text;
            EXPECT_EQ(text.find("Seq Scan"), std::string::npos) << sql << "\n" << text;
            EXPECT_EQ(text.find("Sort"), std::string::npos) << sql << "\n" << text;
        }
    }
}

}  // namespace
}  // namespace postgres_test
