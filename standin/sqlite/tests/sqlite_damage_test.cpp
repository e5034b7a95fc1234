// A SQLite table whose stored order no longer holds: another program's plain
// UPDATE of a key's text (its sort key left as it was) or of a sort key, a
// damaged record count. A read never shows a record where
// its key does not put it, a walk always ends, and the failure says what is
// wrong and how to mend it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <string>
#include <vector>

#include "host/host_runtime.h"
#include "standin/keyed/keyed_file.h"
#include "standin/sqlite/sqlite_describe.h"
#include "standin/sqlite/sqlite_file.h"
#include "standin/sqlite/tests/people_database.h"

namespace {

using sqlite_tests::People;
using sqlite_tests::Read;

void exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

class SqliteDamage : public sqlite_tests::PeopleDatabaseTest {
  protected:
    // "P0000" .. "P2999": record r is "P" and r - 1 in four digits.
    std::string makePeople(int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            std::string digits = std::to_string(i);
            names.push_back("P" + std::string(4 - digits.size(), '0') + digits);
        }
        return makeDatabase("people.db", names);
    }

    // Overwrites the first byte (a one-byte record number) of the one place
    // in the file that holds `cell` with `number`.
    static void renumberCell(const std::string& path, const std::string& cell, uint8_t number) {
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const size_t at = bytes.find(cell);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(bytes.find(cell, at + 1), std::string::npos);
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(at));
        out.put(static_cast<char>(number));
    }

    // Walks the whole key one way from its end; the records read, and the
    // error the walk ended with. Never more presses than `limit`.
    struct Walk {
        std::vector<uint32_t> records;
        int32_t ended = 0;
        std::string trouble;
    };
    Walk walk(People& people, bool forward, size_t limit) {
        Walk done;
        people.startAt(forward ? "" : "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF");
        for (size_t press = 0; press < limit; ++press) {
            const Read got = people.read(forward);
            if (got.first != standin::kNoError) {
                done.ended = got.first;
                done.trouble = people.file.storeTrouble();
                return done;
            }
            done.records.push_back(got.second);
        }
        done.ended = -1;  // did not end
        return done;
    }
};

// Each way another program can leave a row's text and its sort key apart:
// the walk over the key ends in both directions, every record it shows
// stands in order, and it ends at the row at fault with a message that
// names the damage and the cure, never in silence.
TEST_F(SqliteDamage, ARowWhoseTextNoLongerMatchesItsSortKeyStopsTheWalkAndSaysSo) {
    struct Case {
        const char* what;
        const char* sql;
        bool metBackwards;  // else the row stands where a walk back skips it
    };
    const Case cases[] = {
        {"renamed to sort first", "UPDATE people SET name = 'Aaa Rena' WHERE _record = 2000", true},
        {"renamed to sort last", "UPDATE people SET name = 'Zzz Rena' WHERE _record = 200", true},
        {"sort key of another row",
         "UPDATE people SET _sort_name = (SELECT _sort_name FROM people WHERE _record = 9) WHERE _record = 1500", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = makePeople(3000);
        // The table's order triggers would set a renamed row's sort key
        // again: these rows are renamed as in a table made before them, or
        // by a program that took them away.
        exec(path, "DROP TRIGGER _lookupfield_order_people_update");
        exec(path, c.sql);
        for (bool forward : {true, false}) {
            People people;
            standin::openSqliteTable(people.file, path, "people");
            const Walk walked = walk(people, forward, 6100);
            ASSERT_NE(walked.ended, -1) << "the walk did not end";
            for (size_t i = 1; i < walked.records.size(); ++i) {
                ASSERT_TRUE(forward ? walked.records[i] > walked.records[i - 1]
                                    : walked.records[i] < walked.records[i - 1]);
            }
            if (!forward && !c.metBackwards) continue;
            EXPECT_LT(walked.records.size(), 2999u);
            EXPECT_NE(walked.trouble.find("order of table people"), std::string::npos) << walked.trouble;
            EXPECT_NE(walked.trouble.find("is damaged"), std::string::npos) << walked.trouble;
            EXPECT_NE(walked.trouble.find("--replace"), std::string::npos) << walked.trouble;
        }
        std::filesystem::remove(path);
    }
}

// The pick list's footer asks for the count: a kept count that the records
// do not bear out is not believed, the rows are counted instead.
TEST_F(SqliteDamage, AKeptCountTheRecordsDoNotBearOutIsCountedAgain) {
    const char* damages[] = {
        "UPDATE _lookupfield_counts SET records = 5",
        "UPDATE _lookupfield_counts SET records = 0",
        "UPDATE _lookupfield_counts SET records = 9000",
        "UPDATE _lookupfield_counts SET records = -4",
    };
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        const std::string path = makePeople(3000);
        exec(path, damage);
        People people;
        standin::openSqliteTable(people.file, path, "people");
        EXPECT_EQ(people.file.recordCount(), 3000u);
        std::filesystem::remove(path);
    }
    // A count found wrong once a read found the order damaged: counted too.
    const std::string path = makePeople(300);
    exec(path, "UPDATE people SET name = 'Aaa Rena' WHERE _record = 200; DELETE FROM _lookupfield_counts");
    People people;
    standin::openSqliteTable(people.file, path, "people");
    EXPECT_EQ(people.file.recordCount(), 300u);
}

// A damaged page can make a read by record number come back with another
// row: here record 2's number in the table's own tree reads 112, so that a
// search for record 5 lands on it. A reget that took that row would leave
// the form on record 112 with record 2's text, the next step from there
// would come back to record 5, and a Down pressed again and again would
// never end. A read by number gives the record asked for or fails saying
// the table is damaged.
TEST_F(SqliteDamage, AReadByRecordNeverGivesAnotherRecord) {
    const std::string path = makePeople(100);
    // The table's cell of record 2: its number (one byte), its name, its
    // id (2 again, one byte), then its sort key.
    ASSERT_NO_FATAL_FAILURE(renumberCell(path, std::string("\x02P0001\x02P0001", 12), 112));
    People people;
    standin::openSqliteTable(people.file, path, "people");
    size_t refused = 0;
    for (uint32_t record = 1; record <= 100; ++record) {
        SCOPED_TRACE(record);
        const std::string number = std::to_string(record);
        ClaFileReget(&people.file, number.c_str(), static_cast<uint32_t>(number.size()));
        if (ClaErrCode() == standin::kNoError) {
            EXPECT_EQ(people.file.currentRecord(), record);
        } else if (!people.file.storeTrouble().empty()) {
            ++refused;
            EXPECT_NE(people.file.storeTrouble().find("is damaged"), std::string::npos) << people.file.storeTrouble();
            EXPECT_NE(people.file.storeTrouble().find("--replace"), std::string::npos) << people.file.storeTrouble();
        }
    }
    // The search that lands on the damaged row says so.
    EXPECT_GE(refused, 1u);
}

// The other way round: record 3's number in the table's own tree reads 5
// (3 000 rows, so that the tree's pages put the two where this happens),
// so that the table holds two rows numbered 5 and a search for record 5
// may land on record 3's text. A form's Down regets its current record and
// steps past it: from that row's place the step comes back to record 5, and
// Down pressed again and again showed record 5 for ever. The walk ends,
// saying the table is damaged.
TEST_F(SqliteDamage, AWalkThatRegetsEachRecordEnds) {
    const std::string path = makePeople(3000);
    ASSERT_NO_FATAL_FAILURE(renumberCell(path, std::string("\x03P0002\x03P0002", 12), 5));
    People people;
    standin::openSqliteTable(people.file, path, "people");
    people.startAt("");
    std::vector<uint32_t> shown;
    std::string trouble;
    for (size_t press = 0; press < 300 && trouble.empty(); ++press) {
        if (!shown.empty()) {
            const std::string number = std::to_string(shown.back());
            ClaFileReget(&people.file, number.c_str(), static_cast<uint32_t>(number.size()));
            if (ClaErrCode() != standin::kNoError) {
                trouble = people.file.storeTrouble();
                break;
            }
        }
        const Read got = people.read(true);
        if (got.first != standin::kNoError) {
            trouble = people.file.storeTrouble();
            break;
        }
        shown.push_back(got.second);
    }
    ASSERT_LT(shown.size(), 300u) << "the walk did not end";
    // It ends at the damage, not at the key's end, and says what it is.
    EXPECT_NE(trouble.find("is damaged"), std::string::npos) << trouble;
    EXPECT_NE(trouble.find("--replace"), std::string::npos) << trouble;
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << "record shown twice in a row";
}

// A row numbered 0 (no record number the runtime can give) is named, not
// "the store did not answer".
TEST_F(SqliteDamage, ARowNumberedZeroIsNamed) {
    const std::string path = makePeople(3);
    exec(path, "UPDATE people SET _record = 0 WHERE _record = 1");
    People people;
    standin::openSqliteTable(people.file, path, "people");
    EXPECT_EQ(people.first("").first, standin::kRecordNotAvailable);
    EXPECT_NE(people.file.storeTrouble().find("record number"), std::string::npos) << people.file.storeTrouble();
}

}  // namespace

namespace {

// A fields table that gives a string a width no string has is damaged:
// describe says so rather than print "string 4294967295".
TEST_F(SqliteDamage, DescribeRefusesAWidthNoStringHas) {
    for (const char* width : {"4294967295", "0", "-1", "65536"}) {
        SCOPED_TRACE(width);
        const std::string path = makePeople(3);
        exec(path, std::string("UPDATE _lookupfield_fields SET width = ") + width + " WHERE field = 'name'");
        try {
            standin::sqlite::describeTable(path, "people");
            ADD_FAILURE() << "described";
        } catch (const standin::StoreError& e) {
            EXPECT_NE(std::string(e.what()).find("which no string has"), std::string::npos) << e.what();
        }
        std::filesystem::remove(path);
    }
}

}  // namespace

namespace {

// What an import must not make: a table named as one the layout keeps, a
// database through a symbolic link to nothing (SQLite would make the file
// it points to, and a failure leave it behind).
TEST_F(SqliteDamage, AnImportRefusesTheLayoutsOwnTablesAndADanglingLink) {
    for (const char* name : {"_lookupfield_fields", "_LOOKUPFIELD_COUNTS", "_lookupfield_charsets"}) {
        People people(name);
        EXPECT_THROW(standin::createSqliteTable(people.file, folder.write("own.db", ""), name, true), standin::StoreError)
            << name;
    }
    const std::string target = folder.write("target.db", "");
    std::filesystem::remove(target);
    const std::string link = target + ".link";
    std::filesystem::create_symlink(target, link);
    People people;
    try {
        standin::createSqliteTable(people.file, link, "people", false);
        ADD_FAILURE() << "made through a dangling link";
    } catch (const standin::StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("symbolic link"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
