// Table names on a server: a table named as a catalog table is the one the
// import made, when made and when read; two imports making one new table at
// once take turns, and the second says the table already exists.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "standin/keyed/keyed_file.h"
#include "standin/postgres/postgres_file.h"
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
