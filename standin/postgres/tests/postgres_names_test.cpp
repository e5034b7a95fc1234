// Table names on a server: a table named as a catalog table is the one the
// import made, when made and when read; two imports making one new table at
// once take turns, and the second says the table already exists.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "standin/keyed/keyed_file.h"
#include "standin/postgres/postgres_file.h"
#include "standin/postgres/table_describe.h"
#include "standin/postgres/tests/server_fixture.h"

namespace postgres_test {
namespace {

// A file of one 8-byte word, keyed on it.
struct Words {
    Words() : file("words") {
        file.addField("word", BoundValue::makeString(8));
        file.addKey("byword", 0, false);
    }
    void add(const std::string& word) {
        file.field(0).assignText(word);
        file.appendBuffer();
    }
    KeyedFile file;
};

class TableNames : public ServerTest {
  protected:
    // A connection string whose search path is the test's schema alone, so
    // that a name without a schema means a table of it.
    std::string conninfo() const { return "options='-csearch_path=" + schema + "'"; }
};

TEST_F(TableNames, ATableNamedAsACatalogTableIsReadAsMade) {
    for (const char* name : {"pg_class", "pg_type", "pg_tables"}) {
        {
            Words made;
            standin::createPostgresTable(made.file, std::make_shared<Connections>(), conninfo(), name, false);
            made.add("ALPHA");
            made.add("BETA");
            made.file.finishFilling();
        }
        Words read;
        ASSERT_NO_THROW(standin::openPostgresTable(read.file, std::make_shared<Connections>(), conninfo(), name)) << name;
        EXPECT_EQ(read.file.recordCount(), 2u) << name;
        EXPECT_EQ(read.file.recordValue(2, 0).bytes, "BETA    ") << name;
    }
}

TEST_F(TableNames, TwoImportsOfOneNewTableTakeTurns) {
    Words first;
    standin::createPostgresTable(first.file, std::make_shared<Connections>(), conninfo(), "fresh", false);
    first.add("FIRST");
    // The second starts while the first still holds its transaction open.
    auto second = std::async(std::launch::async, [&]() -> std::string {
        Words again;
        try {
            standin::createPostgresTable(again.file, std::make_shared<Connections>(), conninfo(), "fresh", false);
            again.add("SECOND");
            again.file.finishFilling();
        } catch (const standin::StoreError& e) {
            return e.what();
        }
        return "made";
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    first.file.finishFilling();
    ASSERT_EQ(second.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const std::string outcome = second.get();
    EXPECT_NE(outcome.find("table fresh already exists"), std::string::npos) << outcome;
    Words read;
    standin::openPostgresTable(read.file, std::make_shared<Connections>(), conninfo(), "fresh");
    EXPECT_EQ(read.file.recordValue(1, 0).bytes, "FIRST   ");
}

}  // namespace
}  // namespace postgres_test

namespace postgres_test {
namespace {

class SearchPaths : public ServerTest {};

// A schema the search path puts before the catalog, holding what the
// catalog's names would find there if they were written without their
// schema: an `upper` that lower-cases, a `decode` of the lower-cased text,
// comparisons of bytea that answer the other way; functions that give the
// catalog's answers wrong (no table, no schema, no type, no count, no
// index); equalities that never hold; catalog tables without rows; types
// that refuse every value. Neither the import, the open's check of the
// table, the reads nor describe use any of them: each finds what it finds
// with the catalog's own.
TEST_F(SearchPaths, AnotherSchemasFunctionsAndOperatorsChangeNothing) {
    const std::string s = standin::postgres::quoteIdentifier(schema);
    std::vector<std::string> shadows{
        // What the key's sort key and the reads compute.
        "CREATE FUNCTION " + s + ".upper(text) RETURNS text LANGUAGE sql IMMUTABLE AS 'SELECT pg_catalog.lower($1)'",
        "CREATE FUNCTION " + s + ".decode(text, text) RETURNS bytea LANGUAGE sql IMMUTABLE"
            " AS 'SELECT pg_catalog.decode(pg_catalog.lower($1), $2)'",
        "CREATE OPERATOR " + s + ".>= (LEFTARG = bytea, RIGHTARG = bytea, FUNCTION = pg_catalog.bytealt)",
        "CREATE OPERATOR " + s + ".<= (LEFTARG = bytea, RIGHTARG = bytea, FUNCTION = pg_catalog.byteagt)",
        "CREATE OPERATOR " + s + ".= (LEFTARG = bigint, RIGHTARG = bigint, FUNCTION = pg_catalog.int8ne)",
        // What finds the table and reads the catalog about it.
        "CREATE FUNCTION " + s + ".to_regclass(text) RETURNS regclass LANGUAGE sql STABLE"
            " AS 'SELECT CASE WHEN pg_catalog.to_regclass($1) IS NULL THEN ''pg_catalog.pg_class''::regclass END'",
        "CREATE FUNCTION " + s + ".current_schemas(boolean) RETURNS name[] LANGUAGE sql STABLE"
            " AS 'SELECT ARRAY[''pg_catalog'']::name[]'",
        "CREATE FUNCTION " + s + ".unnest(name[]) RETURNS SETOF name LANGUAGE sql STABLE AS 'SELECT ''pg_catalog''::name'",
        "CREATE FUNCTION " + s + ".current_schema() RETURNS name LANGUAGE sql STABLE AS 'SELECT ''nowhere''::name'",
        "CREATE FUNCTION " + s + ".format_type(oid, integer) RETURNS text LANGUAGE sql STABLE AS 'SELECT ''integer'''",
        "CREATE FUNCTION " + s + ".pg_get_indexdef(oid, integer, boolean) RETURNS text LANGUAGE sql STABLE"
            " AS 'SELECT ''nothing'''",
        "CREATE FUNCTION " + s + ".generate_series(integer, integer) RETURNS SETOF integer LANGUAGE sql STABLE"
            " AS 'SELECT 1 WHERE false'",
        "CREATE FUNCTION " + s + ".kept(bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS 'SELECT $1'",
        "CREATE AGGREGATE " + s + ".count(*) (SFUNC = " + s + ".kept, STYPE = bigint, INITCOND = '0')",
        "CREATE OPERATOR " + s + ".- (LEFTARG = integer, RIGHTARG = integer, FUNCTION = pg_catalog.int4pl)",
    };
    // Comparisons that never hold.
    const std::vector<std::pair<std::string, std::string>> never{
        {"=", "name"}, {"=", "oid"}, {"=", "\"char\""}, {"<>", "\"char\""}, {"=", "text"}, {">", "smallint"}};
    for (size_t i = 0; i < never.size(); ++i) {
        const auto& [op, type] = never[i];
        const std::string function = s + ".never_" + std::to_string(i);
        shadows.push_back("CREATE FUNCTION " + function + "(" + type + ", " + type +
                          ") RETURNS boolean LANGUAGE sql IMMUTABLE AS 'SELECT false'");
        shadows.push_back("CREATE OPERATOR " + s + "." + op + " (LEFTARG = " + type + ", RIGHTARG = " + type +
                          ", FUNCTION = " + function + ")");
    }
    // Catalog tables without rows (pg_attribute's columns but one that no
    // view can hold).
    for (const auto& [catalog, columns] : std::vector<std::pair<std::string, std::string>>{
             {"pg_class", "*"},
             {"pg_namespace", "*"},
             {"pg_attribute", "attrelid, attname, atttypid, attnum, atttypmod, attnotnull, attisdropped"},
             {"pg_index", "*"},
             {"pg_am", "*"},
             {"pg_trigger", "*"}}) {
        shadows.push_back("CREATE VIEW " + s + "." + catalog + " AS SELECT " + columns + " FROM pg_catalog." + catalog +
                          " WHERE false");
    }
    for (const char* type : {"text", "oid", "name", "\"char\"", "regclass", "int2", "int4", "int8"}) {
        shadows.push_back("CREATE DOMAIN " + s + "." + type + " AS pg_catalog." + type + " CHECK (false)");
    }
    for (const std::string& sql : shadows) ASSERT_TRUE(admin->run(sql)) << sql << ": " << admin->lastError();

    const std::string conninfo = "options='-csearch_path=" + schema + ",pg_catalog'";
    const std::vector<std::string> names{"Adams", "alpha", "Brown", "beta", "Cole", "Zed"};
    const auto declare = [](KeyedFile& file) {
        file.addField("name", BoundValue::makeString(8));
        file.addKey("byname", 0, true);
    };
    {
        KeyedFile made("people");
        declare(made);
        standin::createPostgresTable(made, std::make_shared<Connections>(), conninfo, "people", false);
        for (const std::string& name : names) {
            made.field(0).assignText(name);
            made.appendBuffer();
        }
        made.finishFilling();
    }
    KeyedFile read("people");
    declare(read);
    ASSERT_NO_THROW(standin::openPostgresTable(read, std::make_shared<Connections>(), conninfo, "people"));
    // What each start finds, nocase: the first name at or after it.
    const std::vector<std::pair<std::string, std::string>> found{
        {"a", "Adams   "}, {"AL", "alpha   "}, {"b", "beta    "}, {"BR", "Brown   "}, {"z", "Zed     "}};
    for (const auto& [start, first] : found) {
        read.field(0).assignText(start);
        read.setKey(read.keys[0].get());
        ASSERT_EQ(read.next(), standin::kNoError) << start << ": " << read.storeTrouble();
        EXPECT_EQ(read.field(0).bytes, first) << start;
    }
    EXPECT_EQ(read.recordValue(2, 0).bytes, "alpha   ");
    EXPECT_EQ(read.recordCount(), names.size());
    // The count is the one the triggers keep, found so in the catalog.
    PostgresStore store(read.schema(), std::make_shared<Connections>(), conninfo, TableName{{}, "people"});
    EXPECT_EQ(store.readStatements().back(), store.layout().selectKeptCount());

    try {
        const standin::FileSchema described = standin::describePostgresTable(conninfo, "people");
        ASSERT_EQ(described.fields.size(), 1u);
        EXPECT_EQ(described.fields[0].name, "name");
        EXPECT_EQ(described.fields[0].width, 8u);
        ASSERT_EQ(described.keys.size(), 1u);
        EXPECT_TRUE(described.keys[0].nocase);
        EXPECT_EQ(standin::describedPostgresCharset(conninfo, "people"), "windows-1252");
    } catch (const std::exception& e) {
        FAIL() << "describe: " << e.what();
    }
}

}  // namespace
}  // namespace postgres_test

namespace postgres_test {
namespace {

// A search path whose first schema is the session's temporary one: an
// import there would say done and leave nothing once it disconnects. It is
// refused before anything is made.
TEST_F(SearchPaths, AnImportIntoATemporarySchemaIsRefused) {
    for (const char* path : {"pg_temp", "pg_temp,public"}) {
        SCOPED_TRACE(path);
        KeyedFile made("people");
        made.addField("name", BoundValue::makeString(8));
        made.addKey("byname", 0, false);
        try {
            standin::createPostgresTable(made, std::make_shared<Connections>(),
                                         std::string("options='-csearch_path=") + path + "'", "people", false);
            FAIL() << "made in a temporary schema";
        } catch (const standin::StoreError& e) {
            EXPECT_NE(std::string(e.what()).find("temporary schema"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace postgres_test

namespace postgres_test {
namespace {

// A second role importing into a schema where another role made the shared
// tables is refused by the server; the message says what rights it needs.
TEST_F(SearchPaths, ASecondRoleIsToldTheRightsAnImportNeeds) {
    const std::string s = standin::postgres::quoteIdentifier(schema);
    {
        KeyedFile made("first");
        made.addField("name", BoundValue::makeString(8));
        made.addKey("byname", 0, false);
        standin::createPostgresTable(made, std::make_shared<Connections>(), "", "first", false, schema);
        made.field(0).assignText("A");
        made.appendBuffer();
        made.finishFilling();
    }
    admin->run("DROP ROLE IF EXISTS lookup_second_role");
    ASSERT_TRUE(admin->run("CREATE ROLE lookup_second_role LOGIN")) << admin->lastError();
    ASSERT_TRUE(admin->run("GRANT USAGE, CREATE ON SCHEMA " + s + " TO lookup_second_role"));
    std::string message;
    try {
        KeyedFile made("second");
        made.addField("name", BoundValue::makeString(8));
        made.addKey("byname", 0, false);
        standin::createPostgresTable(made, std::make_shared<Connections>(), "user=lookup_second_role", "second", false,
                                     schema);
        made.field(0).assignText("B");
        made.appendBuffer();
        made.finishFilling();
    } catch (const std::exception& e) {
        message = e.what();
    }
    admin->run("DROP OWNED BY lookup_second_role");
    admin->run("DROP ROLE lookup_second_role");
    EXPECT_NE(message.find("needs CREATE on the schema"), std::string::npos) << message;
}

}  // namespace
}  // namespace postgres_test
