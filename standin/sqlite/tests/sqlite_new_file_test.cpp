// A new database made beside its path: one import at a time holds the name
// it is made under, the database reaches the path only whole and never over
// a file there, and the name fits in the folder however long the path's.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "standin/keyed/record_store.h"
#include "standin/sqlite/sqlite_new_file.h"
#include "standin/sqlite/tests/people_database.h"

namespace {

using standin::sqlite::NewDatabaseFile;

class SqliteNewFile : public sqlite_tests::PeopleDatabaseTest {
  protected:
    std::string dir() { return std::filesystem::path(folder.write("probe", "")).parent_path().string(); }
    // The folder's names but the probe's.
    std::vector<std::string> names() {
        std::vector<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(dir())) {
            if (entry.path().filename() != "probe") all.push_back(entry.path().filename().string());
        }
        std::sort(all.begin(), all.end());
        return all;
    }
};

std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const standin::StoreError& e) {
        return e.what();
    }
    return "";
}

// A file name as long as the folder takes, less what SQLite adds for a
// journal: the name the database is made under must fit too, with its own
// journal after it (cut at a whole character and told apart by a hash).
TEST_F(SqliteNewFile, ADatabaseWithALongNameIsMadeAndLeavesOnlyItself) {
    const std::vector<std::string> longNames = {std::string(200, 'a') + ".db", std::string(244, 'b') + ".db",
                                                std::string(215, 'c') + "\xC4\x85" + std::string(27, 'd') + ".db"};
    for (const std::string& name : longNames) {
        SCOPED_TRACE(name.size());
        const std::string path = dir() + "/" + name;
        const std::string building = std::filesystem::path(standin::sqlite::buildingPathFor(path)).filename().string();
        EXPECT_LE(building.size() + 8, 255u);
        const size_t lead = building.find('\xC4');
        EXPECT_TRUE(lead == std::string::npos || building[lead + 1] == '\x85') << building;
        ASSERT_NO_THROW(makeDatabase(name, {"ANN", "BOB"}));
        EXPECT_EQ(names(), std::vector<std::string>{name});
        {
            sqlite_tests::People people;
            standin::openSqliteTable(people.file, path, "people");
            EXPECT_EQ(people.file.recordCount(), 2u);
        }
        std::filesystem::remove(path);
    }
    // Two long names alike in their first 230 bytes are made under two
    // names.
    EXPECT_NE(standin::sqlite::buildingPathFor(std::string(240, 'e') + "1.db"),
              standin::sqlite::buildingPathFor(std::string(240, 'e') + "2.db"));
}

// While one import holds the name, another waits for it and then says the
// database is locked, leaving the first's file; once the first puts its
// database in place, one waiting writes into that database instead.
TEST_F(SqliteNewFile, OneImportAtATimeMakesAPathsDatabase) {
    const std::string path = dir() + "/shop.db";
    std::optional<NewDatabaseFile> first = NewDatabaseFile::claim(path, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->buildingPath(), path + ".lookup-import");
    EXPECT_NE(messageOf([&] { NewDatabaseFile::claim(path, 20); }).find("cannot write database " + path +
                                                                       ": database is locked"),
              std::string::npos);
    EXPECT_EQ(names(), std::vector<std::string>{"shop.db.lookup-import"});

    std::thread finisher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        first->putInPlace();
    });
    std::optional<NewDatabaseFile> second;
    EXPECT_NO_THROW(second = NewDatabaseFile::claim(path, 10000));
    finisher.join();
    EXPECT_FALSE(second);  // the path has its database now
    EXPECT_EQ(names(), std::vector<std::string>{"shop.db"});
}

// A file another program makes at the path while the database is made is
// never replaced: the database made is given up, with a message.
TEST_F(SqliteNewFile, AFileMadeAtThePathMeanwhileIsLeftAlone) {
    const std::string path = dir() + "/shop.db";
    {
        std::optional<NewDatabaseFile> made = NewDatabaseFile::claim(path, 0);
        ASSERT_TRUE(made);
        std::ofstream(path) << "someone else's";
        EXPECT_NE(messageOf([&] { made->putInPlace(); }).find("a file was made at the path while the import made the "
                                                              "database there; that file was left as it is"),
                  std::string::npos);
    }
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone else's");
    EXPECT_EQ(names(), std::vector<std::string>{"shop.db"});
}

}  // namespace

namespace {

int exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// A log or a journal at a path where no database is any more (its database
// removed without them) belongs to no database: a new database put there
// must not have it played into its pages.
TEST_F(SqliteNewFile, AJournalOrLogLeftAtThePathIsNotPlayedIntoTheNewDatabase) {
    for (const char* beside : {"-wal", "-journal"}) {
        SCOPED_TRACE(beside);
        // Another database, its changes still only in its log or journal.
        const std::string other = dir() + "/other.db";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
        const bool wal = std::string(beside) == "-wal";
        ASSERT_EQ(exec(db, wal ? "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0"
                               : "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 2"),
                  SQLITE_OK);
        ASSERT_EQ(exec(db, "CREATE TABLE junk (x); INSERT INTO junk VALUES (zeroblob(3000))"), SQLITE_OK);
        ASSERT_EQ(exec(db, "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                           "INSERT INTO junk SELECT randomblob(3000) FROM n;" + std::string(wal ? " COMMIT" : "")),
                  SQLITE_OK);
        const std::string path = dir() + "/shop.db";
        std::filesystem::copy_file(other + beside, path + beside);
        if (!wal) exec(db, "ROLLBACK");
        sqlite3_close(db);
        std::filesystem::remove(other);

        makeDatabase("shop.db", {"ANN", "BOB", "CID"});
        EXPECT_EQ(names(), std::vector<std::string>{"shop.db"});
        sqlite_tests::People people;
        ASSERT_NO_THROW(standin::openSqliteTable(people.file, path, "people"));
        EXPECT_EQ(people.file.recordCount(), 3u);
        EXPECT_EQ(people.first("B"), sqlite_tests::Read(standin::kNoError, 2u));
    }
}

}  // namespace
