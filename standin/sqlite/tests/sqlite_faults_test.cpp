// A SQLite keyed file when things go wrong around it: a writer killed
// half-way, a writer committing back to back, tables made by other programs
// with odd columns, names that would meet.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/host_runtime.h"
#include "standin/keyed/keyed_file.h"
#include "standin/sqlite/sqlite_file.h"
#include "standin/sqlite/tests/people_database.h"

namespace {

using sqlite_tests::People;
using sqlite_tests::Read;

int exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

class SqliteFaults : public sqlite_tests::PeopleDatabaseTest {};

// A writer killed in the middle of a transaction leaves a hot journal (in
// a database in rollback-journal mode, as other programs make them). The
// next form to read the database rolls it back and reads the old content,
// rather than failing every read with "attempt to write a readonly
// database".
TEST_F(SqliteFaults, AJournalLeftByAKilledWriterIsRolledBackByTheNextReader) {
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i) names.push_back("N" + std::to_string(i));
    const std::string path = makeDatabase("killed.db", names);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(exec(db, "PRAGMA journal_mode = DELETE"), SQLITE_OK);
        sqlite3_close(db);
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // A small cache spills the changed pages into the database file
        // before the commit, with the journal written first.
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        exec(db, "PRAGMA cache_size = 2");
        exec(db, "BEGIN");
        exec(db, "UPDATE people SET name = 'GONE' || id, _sort_name = CAST('GONE' || id AS BLOB)");
        exec(db, "INSERT INTO people (_record, name, id, _sort_name) SELECT _record + 5000, 'MORE', id + 5000, CAST('MORE' || id AS BLOB) FROM people");
        (void)!write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    close(ready[0]);
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    ASSERT_TRUE(std::filesystem::exists(path + "-journal"));

    People people;
    ASSERT_NO_THROW(standin::openSqliteTable(people.file, path, "people"));
    EXPECT_EQ(people.first("N1999"), Read(standin::kNoError, 2000u));
    EXPECT_EQ(people.first("GONE"), Read(standin::kNoError, 1u));  // N0, the first after GONE
    EXPECT_EQ(people.file.recordCount(), 2000u);
}

// In write-ahead-log mode (where an import leaves its database) a reader
// never waits for a writer: a writer holding the database exclusively still
// lets the form read what was committed before.
TEST_F(SqliteFaults, AWriterInTheMiddleOfATransactionDoesNotStopReads) {
    const std::string path = makeDatabase("wal.db", {"BROWN", "JONES", "SMITH"});
    People people;
    standin::openSqliteTable(people.file, path, "people");
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(exec(writer, "BEGIN EXCLUSIVE"), SQLITE_OK);
    ASSERT_EQ(exec(writer, "UPDATE people SET name = 'ADAMS' WHERE id = 3"), SQLITE_OK);
    EXPECT_EQ(people.first("J"), Read(standin::kNoError, 2u));
    EXPECT_EQ(people.file.field(people.nameField).text(), "JONES   ");
    people.file.idle();
    EXPECT_EQ(people.first("S"), Read(standin::kNoError, 3u));  // not committed yet
    people.file.idle();
    EXPECT_EQ(exec(writer, "COMMIT"), SQLITE_OK);
    sqlite3_close(writer);
}

// Tables other programs made, and names that meet only in SQLite's eyes.
TEST_F(SqliteFaults, NamesThatWouldMeetAreKeptApartOrRefused) {
    const std::string path = folder.write("names.db", "");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // A column named _rowid_ is a column like any other: the records go by
    // _record, and a step moves on past it.
    ASSERT_EQ(exec(db, "CREATE TABLE people (_record INTEGER PRIMARY KEY NOT NULL, name TEXT, id INTEGER,"
                       " _sort_name BLOB, _ROWID_ INTEGER) WITHOUT ROWID;"
                       "CREATE INDEX people_by_name ON people (_sort_name, _record);"
                       "INSERT INTO people VALUES (1, 'ANN', 1, x'414E4E1F', 7), (2, 'BOB', 2, x'424F421F', 1)"),
              SQLITE_OK);
    sqlite3_close(db);
    {
        People people;
        standin::openSqliteTable(people.file, path, "people");
        EXPECT_EQ(people.first("A"), Read(standin::kNoError, 1u));
        ClaFileNext(&people.file);
        EXPECT_EQ(ClaErrCode(), standin::kNoError);
        EXPECT_EQ(people.file.currentRecord(), 2u);
    }

    // `a` with a key on b__order_c and `a__order_b` with a key on c: their
    // indexes must not take one name.
    for (const auto& [table, field] : {std::pair{"a", "b__order_c"}, {"a__order_b", "c"}}) {
        KeyedFile file(table);
        const size_t f = file.addField(field, BoundValue::makeString(4));
        file.addKey("k", f, false);
        ASSERT_NO_THROW(standin::createSqliteTable(file, path, table, false)) << table;
        file.field(f).assignText("x");
        file.appendBuffer();
        ASSERT_NO_THROW(file.finishFilling()) << table;
    }

    // Table names ignore letter case in SQLite: People replaces people.
    {
        People made;
        ASSERT_NO_THROW(standin::createSqliteTable(made.file, path, "People", true));
        made.add({"ZOE", "YVES"});
        made.file.finishFilling();
    }
    People people;
    standin::openSqliteTable(people.file, path, "people");
    EXPECT_EQ(people.file.recordCount(), 2u);
    EXPECT_EQ(people.first("A"), Read(standin::kNoError, 2u));  // YVES
}

}  // namespace
