// Keyed files in a SQLite table: the same reads as in memory, each one an
// indexed seek, and what happens when the database is not what it should be
// or another process works on it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host/host_runtime.h"
#include "standin/keyed/keyed_file.h"
#include "standin/keyed/sort_key.h"
#include "standin/sqlite/sqlite_adopt.h"
#include "standin/sqlite/sqlite_file.h"
#include "standin/sqlite/sqlite_schema.h"
#include "standin/sqlite/sqlite_store.h"
#include "standin/sqlite/tests/people_database.h"
#include "standin/keyed/testing/key_order.h"

namespace {

constexpr int32_t kFileNotFound = standin::kFileNotFound;
constexpr int32_t kNoError = standin::kNoError;
constexpr int32_t kRecordNotAvailable = standin::kRecordNotAvailable;

using sqlite_tests::People;
using sqlite_tests::Read;

// A second connection, as another process would have.
class OtherConnection {
  public:
    explicit OtherConnection(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~OtherConnection() { sqlite3_close(db_); }
    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // Sets the name and its order value of record `rowid` of people.
    void rename(int64_t rowid, const std::string& name, uint32_t width) {
        BoundValue value = BoundValue::makeString(width);
        value.assignText(name);
        std::string sortKey;
        standin::sortKeyOfValue(value, false, width, sortKey);
        const std::string order = standin::storedSortKey(standin::ValueType::String, sortKey);
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db_, "UPDATE people SET name = ?1, _sort_name = ?2 WHERE _record = ?3", -1, &update, nullptr);
        sqlite3_bind_text(update, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(update, 2, order.data(), static_cast<int>(order.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 3, rowid);
        EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
        sqlite3_finalize(update);
    }
    sqlite3* get() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

class SqliteFile : public sqlite_tests::PeopleDatabaseTest {};

// --- the same reads on both stores ------------------------------------------

// Random words full of duplicates, blanks, 0x00 and case, read from every
// start value in both directions, with a reget in between: the SQLite file
// answers every read as the file in memory does.
TEST_F(SqliteFile, ReadsAsTheMemoryStoreDoes) {
    for (uint32_t width : {3u, 10u}) {
        SCOPED_TRACE(width);
        auto declare = [&](KeyedFile& f) {
            const size_t w = f.addField("w", BoundValue::makeString(width));
            const size_t l = f.addField("l", BoundValue::makeLong());
            const size_t r = f.addField("r", BoundValue::makeReal());
            f.addKey("nocase", w, true);
            f.addKey("exact", w, false);
            f.addKey("byLong", l, false);
            f.addKey("byReal", r, false);
            // A key like one before it shares that key's order column.
            f.addKey("exactAgain", w, false);
        };
        KeyedFile memory("words");
        KeyedFile database("words");
        declare(memory);
        declare(database);
        const std::string path = folder.write("words" + std::to_string(width) + ".db", "");
        standin::createSqliteTable(database, path, "words", true);
        std::mt19937 random(11);
        const std::string alphabet("aAbB \xE9\xC9\xFF\x01", 9);
        std::vector<std::string> starts = {std::string("A\0", 2), "", std::string(width, '\xFF')};
        for (int i = 0; i < 300; ++i) {
            std::string word;
            for (uint32_t k = 0; k < width; ++k) word += alphabet[random() % alphabet.size()];
            const int32_t number = static_cast<int32_t>(random() % 7) - 3;
            for (KeyedFile* f : {&memory, &database}) {
                f->field(0).assignText(word);
                f->field(1).longValue = number;
                f->field(2).realValue = number == 0 && i % 2 ? -0.0 : number / 2.0;
                f->appendBuffer();
            }
            if (i % 10 == 0) starts.push_back(word.substr(0, 1 + random() % width));
        }
        memory.finishFilling();
        database.finishFilling();
        auto walk = [&](KeyedFile& f, size_t key, const std::string& start) {
            std::vector<std::string> seen;
            f.field(0).assignText(start);
            f.field(1).longValue = static_cast<int32_t>(start.size()) - 2;
            f.field(2).realValue = static_cast<double>(start.size()) / 4 - 1;
            f.setKey(f.keys[key].get());
            const bool directions[] = {true, true, true, false, false, true, false, false, false, false, true};
            for (size_t step = 0; step < std::size(directions); ++step) {
                const int32_t code = directions[step] ? f.next() : f.previous();
                seen.push_back(std::to_string(code) + ":" + std::to_string(f.currentRecord()) + ":" + f.field(0).text() +
                               ":" + f.position());
                if (step == 4 && f.currentRecord() > 1) f.reget(std::to_string(f.currentRecord() - 1));
            }
            return seen;
        };
        for (size_t key = 0; key < 5; ++key) {
            for (const std::string& start : starts) {
                ASSERT_EQ(walk(database, key, start), walk(memory, key, start)) << "key " << key << " start " << start;
            }
        }
        EXPECT_EQ(standin::keyOrder(database, database.keys[0].get()), standin::keyOrder(memory, memory.keys[0].get()));
    }
}

// Every read goes through an index (or the primary key) and never sorts.
TEST_F(SqliteFile, EveryReadIsOneIndexedSeek) {
    const std::string path = makeDatabase("plan.db", {"SMITH", "ADAMS"});
    People people;
    auto store = standin::SqliteStore::open(people.file.schema(), path, "people");
    OtherConnection other(path);
    const std::vector<std::string> statements = store->readStatements();
    ASSERT_EQ(statements.size(), 7u);
    for (const std::string& sql : statements) {
        sqlite3_stmt* plan = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(other.get(), ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &plan, nullptr), SQLITE_OK);
        std::string details;
        while (sqlite3_step(plan) == SQLITE_ROW) details += reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)) + std::string(";");
        sqlite3_finalize(plan);
        EXPECT_TRUE(details.find("USING INDEX " + standin::sqlite::indexName("people", "_sort_name")) != std::string::npos ||
                    details.find("USING PRIMARY KEY") != std::string::npos)
            << sql << " -> " << details;
        EXPECT_EQ(details.find("TEMP B-TREE"), std::string::npos) << sql << " -> " << details;
    }
}

// A table the application made, adopted in place, keeps `_record` beside its
// rowid: a read by record finds the row by the rowid, in one seek (not
// _record's index and then the row), whatever the table's own primary key,
// and gives the record asked for even after another program wrote _record.
TEST_F(SqliteFile, AnAdoptedTableIsReadByItsRowidInOneSeek) {
    const char* const tables[] = {
        "CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT)",
        "CREATE TABLE people (name TEXT PRIMARY KEY, id INTEGER)",  // a rowid table with a key of its own
        "CREATE TABLE people (name TEXT, id INTEGER)",
    };
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        const std::string path = folder.write("adopted.db", "");
        std::filesystem::remove(path);
        {
            OtherConnection application(path);
            ASSERT_EQ(application.exec(std::string(table) + "; INSERT INTO people (name, id) VALUES ('SMITH', 1), "
                                                            "('ADAMS', 2), ('JONES', 3)"),
                      SQLITE_OK);
        }
        standin::AdoptRequest request;
        request.keys.push_back({"name", false});
        request.widths.push_back({"name", 8});
        ASSERT_TRUE(standin::sqlite::adoptTable(path, "people", request).changed);
        OtherConnection application(path);
        // Written by hand, the record number goes back to the rowid.
        ASSERT_EQ(application.exec("UPDATE people SET _record = 99 WHERE name = 'ADAMS'"), SQLITE_OK);

        People people;
        auto store = standin::SqliteStore::open(people.file.schema(), path, "people");
        for (const std::string& sql : store->readStatements()) {
            sqlite3_stmt* plan = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(application.get(), ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &plan, nullptr),
                      SQLITE_OK);
            std::string details;
            while (sqlite3_step(plan) == SQLITE_ROW) details += reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)) + std::string(";");
            sqlite3_finalize(plan);
            const bool byRecord = sql.find("ORDER BY") == std::string::npos;
            const std::string expected = byRecord ? "SEARCH people USING INTEGER PRIMARY KEY (rowid=?);"
                                                  : "USING INDEX " + standin::sqlite::indexName("people", "_sort_name");
            EXPECT_NE(details.find(expected), std::string::npos) << sql << " -> " << details;
        }
        const char* const names[] = {"SMITH", "ADAMS", "JONES"};
        for (uint32_t record = 1; record <= 3; ++record) {
            standin::StoreRow row = people.file.makeRow();
            ASSERT_EQ(store->read(record, row), standin::StoreResult::Ok) << record;
            EXPECT_EQ(row.record, record);
            EXPECT_EQ(row.values[people.nameField].bytes.substr(0, 5), names[record - 1]);
        }
        standin::StoreRow row = people.file.makeRow();
        EXPECT_EQ(store->read(99, row), standin::StoreResult::None);
        EXPECT_EQ(store->read(4, row), standin::StoreResult::None);
    }
}

// --- a database that is not what it should be ---------------------------------

TEST_F(SqliteFile, OpeningSaysWhatDoesNotFit) {
    const std::string good = makeDatabase("good.db", {"SMITH", "ADAMS", "JONES"});
    const std::string text = folder.write("text.db", "name,id\nSMITH,1\n");
    // A database cut short: the header promises pages that are not there.
    std::vector<std::string> many;
    for (int i = 0; i < 3000; ++i) many.push_back("N" + std::to_string(i * 7919 % 3000));
    const std::string cut = makeDatabase("cut.db", many);
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 3);
    // As an earlier import made it: order columns of padded sort keys.
    const std::string former = folder.write("former.db", "");
    std::filesystem::remove(former);
    {
        OtherConnection made(former);
        ASSERT_EQ(made.exec("CREATE TABLE people (name TEXT, id INTEGER, _order_name BLOB);"
                            "CREATE UNIQUE INDEX people__order_name ON people (_order_name);"
                            "INSERT INTO people VALUES ('ANN', 1, x'414E4E20202020200000000000000001')"),
                  SQLITE_OK);
    }

    struct Case {
        const char* name;
        std::string path;
        std::string declare;  // how the file differs from People
        std::string message;
        standin::StoreError::Part part;
        size_t index;
    };
    const std::string dir = std::filesystem::path(good).parent_path().string();
    const Case cases[] = {
        {"no database", dir + "/none.db", "", "cannot open database " + dir + "/none.db: unable to open database file",
         standin::StoreError::Part::File, 0},
        {"not a database", text, "", "cannot read database " + text + ": file is not a database",
         standin::StoreError::Part::File, 0},
        {"cut short", cut, "", "cannot read database " + cut + ": database disk image is malformed",
         standin::StoreError::Part::File, 0},
        {"no table", good, "table", "no table staff in database " + good, standin::StoreError::Part::File, 0},
        {"a name no table has", good, "nul", "no table " + std::string("people\0x", 8) + " in database " + good,
         standin::StoreError::Part::File, 0},
        {"no column", good, "column", "table people has no column born", standin::StoreError::Part::Field, 2},
        {"another type", good, "type", "column id of table people is INTEGER, field id is string 4",
         standin::StoreError::Part::Field, 1},
        {"another width", good, "width", "column name of table people holds string 8, field name is string 9",
         standin::StoreError::Part::Field, 0},
        {"made by an earlier import", former, "",
         "table people was made by an earlier lookup-sim import, whose layout this one no longer reads; import it again "
         "(lookup-sim import ... --replace)",
         standin::StoreError::Part::File, 0},
        {"key not indexed", good, "key",
         "table people has no index on (_sortnc_name, _record) for the key on name; lookup-sim import makes it with --key "
         "name:nocase",
         standin::StoreError::Part::Key, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyedFile file("people");
        file.addField("name", c.declare == "width" ? BoundValue::makeString(9) : BoundValue::makeString(8));
        file.addField("id", c.declare == "type" ? BoundValue::makeString(4) : BoundValue::makeLong());
        if (c.declare == "column") file.addField("born", BoundValue::makeLong());
        file.addKey("byName", 0, false);
        if (c.declare == "key") file.addKey("byNameNocase", 0, true);
        try {
            const std::string table =
                c.declare == "table" ? "staff" : c.declare == "nul" ? std::string("people\0x", 8) : "people";
            standin::openSqliteTable(file, c.path, table);
            ADD_FAILURE() << "opened";
        } catch (const standin::StoreError& e) {
            EXPECT_EQ(e.what(), std::string(standin::StoreError(c.message).what()));
            EXPECT_EQ(e.part, c.part);
            EXPECT_EQ(e.index, c.index);
        }
    }
}

// A database corrupted after the form opened it: reads fail with 33 and
// change nothing; nothing crashes.
TEST_F(SqliteFile, ADatabaseCutShortWhileOpenFailsItsReads) {
    std::vector<std::string> many;
    for (int i = 0; i < 3000; ++i) many.push_back("N" + std::to_string(i * 7919 % 3000));
    const std::string path = makeDatabase("cut.db", many);
    People people;
    standin::openSqliteTable(people.file, path, "people");
    people.startAt("N1");
    ASSERT_EQ(people.read(true).first, kNoError);
    const std::string before = people.file.field(people.nameField).text();
    std::filesystem::resize_file(path, 4096 * 2);
    people.startAt("N5");
    int failures = 0;
    for (int i = 0; i < 20; ++i) failures += people.read(i % 2 == 0).first == kRecordNotAvailable;
    EXPECT_GT(failures, 0);
    ClaFileReget(&people.file, "2999", 4);
    EXPECT_EQ(ClaErrCode(), standin::kRecordNotFound);
}

// An open prepares only the reads it makes itself; the others are prepared
// when first run. One that cannot be (its index dropped by another program
// since) fails as a read does and says why; a read of another kind goes on.
TEST_F(SqliteFile, AReadThatCannotBePreparedFailsAsAReadDoes) {
    const std::string path = makeDatabase("dropped.db", {"BROWN", "JONES", "SMITH"});
    People people;
    auto store = standin::SqliteStore::open(people.file.schema(), path, "people");
    const std::string index = standin::sqlite::indexName("people", "_sort_name");
    ASSERT_EQ(OtherConnection(path).exec("DROP INDEX " + standin::sqlite::quoted(index)), SQLITE_OK);
    standin::StoreRow row = people.file.makeRow();
    EXPECT_EQ(store->seek(0, standin::sortKeyOfPrefix("J", false, 8), true, row), standin::StoreResult::Failed);
    EXPECT_NE(store->failureReason().find("no such index"), std::string::npos) << store->failureReason();
    store->idle();
    ASSERT_EQ(store->read(2, row), standin::StoreResult::Ok);
    EXPECT_EQ(row.record, 2u);
    EXPECT_EQ(row.values[0].text(), "JONES   ");
}

// --- another process at work ------------------------------------------------

// A database in rollback-journal mode (as other programs may make them; an
// import leaves its database in write-ahead-log mode, where readers never
// wait for a writer).
TEST_F(SqliteFile, AWriterHoldingTheDatabaseMakesReadsFailNotWait) {
    const std::string path = makeDatabase("locked.db", {"BROWN", "JONES", "SMITH"});
    ASSERT_EQ(OtherConnection(path).exec("PRAGMA journal_mode = DELETE"), SQLITE_OK);
    People people;
    standin::openSqliteTable(people.file, path, "people");
    people.startAt("B");
    ASSERT_EQ(people.read(true), Read(kNoError, 1u));  // BROWN
    people.file.idle();  // the form waits

    OtherConnection writer(path);
    ASSERT_EQ(writer.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    writer.rename(3, "ADAMS", 8);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(people.read(true), Read(kRecordNotAvailable, 0u));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));  // no hang
    EXPECT_EQ(people.file.field(people.nameField).text(), "BROWN   ");
    EXPECT_EQ(people.file.currentRecord(), 1u);

    // Once it commits, the sequence goes on from BROWN as the table stands.
    ASSERT_EQ(writer.exec("COMMIT"), SQLITE_OK);
    people.file.idle();
    EXPECT_EQ(people.read(true), Read(kNoError, 2u));  // JONES
    EXPECT_EQ(people.read(true), Read(kRecordNotAvailable, 0u));  // SMITH is ADAMS now
    EXPECT_EQ(people.read(false), Read(kNoError, 2u));
    EXPECT_EQ(people.read(false), Read(kNoError, 1u));
    EXPECT_EQ(people.read(false), Read(kNoError, 3u));  // ADAMS
}

// While the form waits it holds nothing: a writer gets the database at
// once, and the next read sees what it committed.
TEST_F(SqliteFile, ARowChangedBetweenTwoKeystrokesIsReadAsItNowStands) {
    const std::string path = makeDatabase("changed.db", {"BROWN", "JONES", "SMITH"});
    People people;
    standin::openSqliteTable(people.file, path, "people");
    people.startAt("J");
    ASSERT_EQ(people.read(true), Read(kNoError, 2u));  // JONES
    people.file.idle();

    OtherConnection writer(path);
    sqlite3_busy_timeout(writer.get(), 0);  // a held read would fail this at once
    ASSERT_EQ(writer.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    writer.rename(2, "ZED", 8);     // the current record moves to the end
    writer.rename(1, "KING", 8);    // and BROWN comes after where JONES stood
    ASSERT_EQ(writer.exec("COMMIT"), SQLITE_OK);

    EXPECT_EQ(people.read(true), Read(kNoError, 1u));  // KING, after JONES
    EXPECT_EQ(people.file.field(people.nameField).text(), "KING    ");
    EXPECT_EQ(people.read(true), Read(kNoError, 3u));  // SMITH
    EXPECT_EQ(people.read(true), Read(kNoError, 2u));  // ZED
    people.startAt("JONES");
    EXPECT_EQ(people.read(true), Read(kNoError, 1u));
}

// The count a pick list shows is kept by the table's triggers: right after
// other programs delete and insert rows, and counted instead for a table
// made before the count was kept.
TEST_F(SqliteFile, TheRecordCountFollowsRowsOthersDeleteAndAdd) {
    const std::string path = makeDatabase("counted.db", {"BROWN", "JONES", "SMITH", "ADAMS"});
    OtherConnection other(path);
    auto counted = [&] {
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(other.get(), "SELECT count(*) FROM people", -1, &count, nullptr);
        sqlite3_step(count);
        const auto n = static_cast<uint32_t>(sqlite3_column_int64(count, 0));
        sqlite3_finalize(count);
        return n;
    };
    People people;
    standin::openSqliteTable(people.file, path, "people");
    EXPECT_EQ(people.file.recordCount(), 4u);
    people.file.idle();

    ASSERT_EQ(other.exec("DELETE FROM people WHERE name IN ('JONES', 'SMITH')"), SQLITE_OK);
    ASSERT_EQ(other.exec("INSERT INTO people (_record, name, id, _sort_name) VALUES (9, 'KING', 9, x'00')"), SQLITE_OK);
    EXPECT_EQ(people.file.recordCount(), counted());
    EXPECT_EQ(people.file.recordCount(), 3u);
    people.file.idle();
    ASSERT_EQ(other.exec("DELETE FROM people"), SQLITE_OK);
    EXPECT_EQ(people.file.recordCount(), 0u);
    people.file.idle();

    // Made anew, the count starts again from the new records.
    const std::string again = makeDatabase("counted2.db", {"ANN"});
    {
        People replacing;
        standin::createSqliteTable(replacing.file, again, "people", true);
        replacing.add({"XAVER", "YVES"});
        replacing.file.finishFilling();
        EXPECT_EQ(replacing.file.recordCount(), 2u);
    }
    // Without the kept count (a table imported before it was kept), rows are counted.
    OtherConnection older(again);
    ASSERT_EQ(older.exec("DROP TRIGGER _lookupfield_count_people_insert; DROP TRIGGER _lookupfield_count_people_delete;"
                         " DROP TABLE _lookupfield_counts; DELETE FROM people WHERE _record = 1"),
              SQLITE_OK);
    People reading;
    standin::openSqliteTable(reading.file, again, "people");
    EXPECT_EQ(reading.file.recordCount(), 1u);
}

// Text written by other tools: characters Windows-1252 lacks read as `?`
// (malformed bytes too), and a text longer than the field is cut.
TEST_F(SqliteFile, TextsFromElsewhereReadAsTheFieldHoldsThem) {
    const std::string path = makeDatabase("texts.db", {"AAA"});
    OtherConnection writer(path);
    // Such texts are refused by the table's order triggers: these were
    // written without them (before they were there, or by a program that
    // took them away).
    ASSERT_EQ(writer.exec("DROP TRIGGER _lookupfield_order_people_insert; DROP TRIGGER _lookupfield_order_people_update"),
              SQLITE_OK);
    ASSERT_EQ(writer.exec("UPDATE people SET name = 'x\xD0\xB6y\xC3' || 'z' WHERE _record = 1"), SQLITE_OK);
    ASSERT_EQ(writer.exec("INSERT INTO people (_record, name, id, _sort_name) "
                          "SELECT 2, 'caf\xC3\xA9 au lait', 2, x'434146451F'"),
              SQLITE_OK);
    People people;
    standin::openSqliteTable(people.file, path, "people");
    ASSERT_TRUE(people.file.readRecord(1));
    EXPECT_EQ(people.file.field(people.nameField).text(), "x?y?z   ");
    ASSERT_TRUE(people.file.readRecord(2));
    EXPECT_EQ(people.file.field(people.nameField).text(), "caf\xE9 au ");
}

// The name property may be another database with the same table: one form,
// a database per year. A name that opens nothing fails with 2 and the file
// stays closed; a blank name goes back to the declared database.
TEST_F(SqliteFile, TheNamePropertyOpensAnotherDatabase) {
    const std::string declared = makeDatabase("2025.db", {"ANN", "BOB"});
    makeDatabase("2026.db", {"CARL", "DORA", "ANN"});
    People people;
    standin::openSqliteTable(people.file, declared, "people");
    auto reopen = [&](const std::string& name) {
        ClaFileClose(&people.file);
        ClaFileSetProperty(&people.file, standin::kFileNameProperty, name.data(), static_cast<uint32_t>(name.size()));
        ClaFileOpen(&people.file, 0);
        return ClaErrCode();
    };
    EXPECT_EQ(reopen("2026.db"), kNoError);
    people.startAt("B");
    EXPECT_EQ(people.read(true), Read(kNoError, 1u));
    EXPECT_EQ(people.file.field(people.nameField).text(), "CARL    ");

    // A name cut short by a 0x00 byte would open another file: it opens none.
    for (const std::string& wrong : std::vector<std::string>{"1999.db", "texts", "2026.db/x", std::string("2026.db\0x", 9)}) {
        EXPECT_EQ(reopen(wrong), kFileNotFound) << wrong;
        EXPECT_FALSE(people.file.isOpen());
        EXPECT_EQ(people.read(true).first, standin::kFileNotOpen);
    }
    EXPECT_EQ(reopen("people"), kNoError);  // the declared name
    people.startAt("B");
    EXPECT_EQ(people.read(true), Read(kNoError, 2u));
    EXPECT_EQ(people.file.field(people.nameField).text(), "BOB     ");
    EXPECT_EQ(reopen(std::filesystem::path(declared).parent_path().string() + "/2026.db  "), kNoError);
    people.startAt("D");
    EXPECT_EQ(people.read(true), Read(kNoError, 2u));
}

// Making a table: one that exists needs replace; a fill that never finishes
// leaves the database as it was.
TEST_F(SqliteFile, MakingATableLeavesTheDatabaseAsItWasUntilItIsDone) {
    const std::string path = makeDatabase("made.db", {"ANN", "BOB"});
    {
        People again;
        EXPECT_THROW(standin::createSqliteTable(again.file, path, "people", false), standin::StoreError);
    }
    {
        People replacing;
        standin::createSqliteTable(replacing.file, path, "people", true);
        replacing.add({"XAVER", "YVES", "ZOE"});
        // Dropped before finishFilling: rolled back.
    }
    {
        People interrupted;
        standin::createSqliteTable(interrupted.file, path, "people", true);
        interrupted.add({"XAVER", "YVES", "ZOE"});
        // Stopped after the indexes are made, before the commit: rolled back.
        EXPECT_THROW(interrupted.file.finishFilling([] { throw std::runtime_error("interrupted"); }),
                     std::runtime_error);
    }
    People people;
    standin::openSqliteTable(people.file, path, "people");
    EXPECT_EQ(people.file.recordCount(), 2u);
    EXPECT_EQ(standin::keyOrder(people.file, people.byName), (std::vector<uint32_t>{1, 2}));
}

}  // namespace
