// `lookup-sim adopt` over a SQLite table an application already has: a form
// reads it in place, the application's own writes go on and are found, a
// table it cannot adopt is refused with the database untouched, a second
// run changes nothing, and --remove leaves the table as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim/cli/tests/command_outcome.h"
#include "tests/support/temp_folder.h"

namespace sim {
namespace {

using testing::Outcome;
using testing::runArgs;

// The application's table: its own key, a unique code, a picture.
constexpr const char* kApplicationTable =
    "CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL, code TEXT UNIQUE, born INTEGER,"
    " score REAL, photo BLOB);"
    "INSERT INTO people (name, code, born, score) VALUES ('M\xC3\xBCller', 'M1', 1970, 1.5), ('adams', 'A1', 1980, 2),"
    " ('Zo\xC3\xAB', 'Z1', NULL, 3);";

class Adopt : public ::testing::Test {
  protected:
    void SetUp() override {
        db = folder.write("app.db", "");
        std::remove(db.c_str());
        ASSERT_EQ(sql(kApplicationTable), "");
    }

    // Runs statements as the application would; "" or the error.
    std::string sql(const std::string& statements) {
        sqlite3* handle = nullptr;
        sqlite3_open(db.c_str(), &handle);
        char* error = nullptr;
        sqlite3_exec(handle, statements.c_str(), nullptr, nullptr, &error);
        std::string said = error != nullptr ? error : "";
        sqlite3_free(error);
        sqlite3_close(handle);
        return said;
    }
    // Each row of the query, columns joined by |.
    std::string rows(const std::string& query) {
        sqlite3* handle = nullptr;
        sqlite3_open(db.c_str(), &handle);
        sqlite3_stmt* s = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(handle, query.c_str(), -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(s); ++c) {
                    const unsigned char* text = sqlite3_column_text(s, c);
                    out += (c > 0 ? "|" : "") + std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "");
                }
                out += "\n";
            }
        } else {
            out = sqlite3_errmsg(handle);
        }
        sqlite3_finalize(s);
        sqlite3_close(handle);
        return out;
    }
    std::string schema() { return rows("SELECT type, name, sql FROM sqlite_schema ORDER BY type, name"); }
    std::string table() { return rows("SELECT * FROM people ORDER BY id"); }

    Outcome run(const std::string& actions) {
        const std::string declared =
            "file people sqlite \"app.db\"\nfield id long\nfield name string 6\nfield code string 2\nfield born long\n"
            "field score real\nkey byName name nocase\nkey byBorn born\n"
            "lookupfield 1 - name - people byName - - - 2\nfocus 1\n";
        return runArgs({"run", folder.write("form.scenario", declared + actions)});
    }

    tests::support::TempFolder folder;
    std::string db;
};

TEST_F(Adopt, AFormReadsTheTableInPlaceAndTheApplicationsWritesAreFound) {
    const std::string before = table();
    Outcome adopted = runArgs({"adopt", db, "people", "--key", "name:nocase", "--key", "born"});
    ASSERT_EQ(adopted.status, 0) << adopted.err;
    // What it added, as comments, then the file a scenario declares.
    EXPECT_NE(adopted.out.find("# added column _record"), std::string::npos) << adopted.out;
    EXPECT_NE(adopted.out.find("# added index index6_people__sortnc_name on (_sortnc_name, _record)"), std::string::npos);
    EXPECT_NE(adopted.out.find("# left out column photo (BLOB: neither text nor a number)"), std::string::npos);
    EXPECT_NE(adopted.out.find("field id long\nfield name string 6\nfield code string 2\nfield born long\nfield score real\n"
                               "key by_name_nocase name nocase\nkey by_born born\n"),
              std::string::npos)
        << adopted.out;
    // No row copied, none changed: the application's columns are as they were.
    EXPECT_EQ(rows("SELECT id, name, code, born, score, photo FROM people ORDER BY id"), before);
    EXPECT_EQ(rows("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name LIKE 'people%'"), "1\n");
    EXPECT_EQ(rows("PRAGMA integrity_check"), "ok\n");

    Outcome found = run("type \"m\"\nshow text 1\nshow file people\n");
    EXPECT_EQ(found.out, "text 1 \"M\\xfcller\"\nfile people open current=1\n") << found.err;
    // The application goes on writing as it did: its own key, its unique
    // code (INSERT OR REPLACE over adams), a new name.
    ASSERT_EQ(sql("INSERT INTO people (name, code, born) VALUES ('\xC3\x84rger', 'X1', 1990);"
                  "INSERT OR REPLACE INTO people (name, code, born) VALUES ('Adler', 'A1', 1999);"
                  "UPDATE people SET name = 'Mahler' WHERE id = 1;"),
              "");
    EXPECT_EQ(run("type \"a\"\nshow text 1\nshow file people\n").out, "text 1 \"Adler\"\nfile people open current=5\n");
    EXPECT_EQ(run("type \"\xC4\"\nshow text 1\n").out, "text 1 \"\\xc4rger\"\n");
    EXPECT_EQ(run("type \"mah\"\nshow text 1\n").out, "text 1 \"Mahler\"\n");
    EXPECT_EQ(rows("SELECT records FROM _lookupfield_counts WHERE table_name = 'people'"), "4\n");
    EXPECT_EQ(rows("SELECT count(*) FROM people"), "4\n");
}

TEST_F(Adopt, ASecondRunChangesNothingAndRemoveLeavesTheTableAsItWas) {
    const std::string before = schema();
    const std::string rowsBefore = table();
    ASSERT_EQ(runArgs({"adopt", db, "people", "--key", "name:nocase"}).status, 0);
    const std::string adopted = schema();
    Outcome again = runArgs({"adopt", db, "people", "--key", "name:nocase"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out.substr(0, again.out.find('\n')),
              "# table people is adopted already, with the keys name:nocase: nothing changed");
    EXPECT_NE(again.out.find("key by_name_nocase name nocase\n"), std::string::npos) << again.out;
    EXPECT_EQ(schema(), adopted);
    Outcome other = runArgs({"adopt", db, "people", "--key", "code"});
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("is adopted with the keys name:nocase, not code"), std::string::npos) << other.err;
    // Nor does an import's --replace drop it: the rows are the application's.
    const std::string kept = rows("SELECT id, name, code FROM people ORDER BY id");
    Outcome replaced = runArgs({"import", folder.write("x.csv", "name\nX\n"), db, "people", "--key", "name", "--replace"});
    EXPECT_EQ(replaced.status, 2);
    EXPECT_NE(replaced.err.find("is an application's own, adopted in place (lookup-sim adopt): replacing it would drop"),
              std::string::npos)
        << replaced.err;
    EXPECT_EQ(schema(), adopted);
    EXPECT_EQ(rows("SELECT id, name, code FROM people ORDER BY id"), kept);

    Outcome removed = runArgs({"adopt", db, "people", "--remove"});
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_NE(removed.out.find("# dropped column _record"), std::string::npos) << removed.out;
    EXPECT_EQ(schema(), before);
    EXPECT_EQ(table(), rowsBefore);
    EXPECT_EQ(runArgs({"adopt", db, "people", "--remove"}).out, "# table people is not adopted: nothing changed\n");
    // And describe, and a form, say what to do.
    Outcome described = runArgs({"describe", db, "people"});
    EXPECT_EQ(described.status, 2);
    EXPECT_NE(described.err.find("is not one a form reads (neither made by lookup-sim import nor adopted); to read it in "
                                 "place, adopt it: lookup-sim adopt '" + db + "' people --key FIELD[:nocase]..."),
              std::string::npos)
        << described.err;
    EXPECT_NE(run("").err.find("lookup-sim adopt '"), std::string::npos) << run("").err;
}

// A database in a rollback journal goes into the write-ahead log, where a
// form's read takes no file lock and the application's writer never waits
// for forms; the last adoption taken away puts the journal back, and one
// that found the database in the log, or was told to keep its journal,
// leaves the mode alone.
TEST_F(Adopt, TheDatabaseGoesIntoTheLogAndTheLastRemovalPutsItsJournalBack) {
    ASSERT_EQ(sql("CREATE TABLE pets (name TEXT); INSERT INTO pets VALUES ('Rex');"), "");
    const std::string before = schema();
    ASSERT_EQ(rows("PRAGMA journal_mode"), "delete\n");
    Outcome adopted = runArgs({"adopt", db, "people", "--key", "name"});
    ASSERT_EQ(adopted.status, 0) << adopted.err;
    EXPECT_NE(adopted.out.find("\n# put the database in write-ahead-log mode, from its rollback journal"),
              std::string::npos)
        << adopted.out;
    EXPECT_EQ(rows("PRAGMA journal_mode"), "wal\n");
    ASSERT_EQ(runArgs({"adopt", db, "pets", "--key", "name"}).status, 0);
    ASSERT_EQ(runArgs({"adopt", db, "people", "--remove"}).status, 0);
    EXPECT_EQ(rows("PRAGMA journal_mode"), "wal\n");  // pets still read
    Outcome last = runArgs({"adopt", db, "pets", "--remove"});
    ASSERT_EQ(last.status, 0) << last.err;
    EXPECT_NE(last.out.find("\n# put the database back in its rollback journal, as it was before adopt\n"),
              std::string::npos)
        << last.out;
    EXPECT_EQ(rows("PRAGMA journal_mode"), "delete\n");
    EXPECT_EQ(schema(), before);
    for (const char* beside : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(std::filesystem::exists(db + beside)) << beside;

    struct Case {
        const char* mode;  // the database's before adopt
        std::vector<std::string> options;
        const char* adopted;  // its mode while adopted
    };
    const Case cases[] = {
        {"delete", {"--keep-journal-mode"}, "delete"},
        {"wal", {}, "wal"},
        {"wal", {"--keep-journal-mode"}, "wal"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(sql(std::string("PRAGMA journal_mode = ") + c.mode), "");
        std::vector<std::string> args{"adopt", db, "people", "--key", "name"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        Outcome kept = runArgs(args);
        ASSERT_EQ(kept.status, 0) << kept.err;
        EXPECT_EQ(kept.out.find("write-ahead-log mode"), std::string::npos) << kept.out;
        EXPECT_EQ(rows("PRAGMA journal_mode"), std::string(c.adopted) + "\n") << c.mode;
        ASSERT_EQ(runArgs({"adopt", db, "people", "--remove"}).status, 0);
        EXPECT_EQ(rows("PRAGMA journal_mode"), std::string(c.mode) + "\n");
    }
    EXPECT_EQ(runArgs({"adopt", db, "people", "--remove", "--keep-journal-mode"}).status, 2);
}

// Adopted in UTF-8, the table is read by a form of that set (its widths in
// bytes), refused by a form of the other with what to do, and taken away
// whole again.
TEST_F(Adopt, InUtf8AFormOfThatSetReadsItAndTheOtherIsTold) {
    const std::string before = schema();
    Outcome adopted = runArgs({"adopt", db, "people", "--key", "name:nocase", "--charset", "utf-8"});
    ASSERT_EQ(adopted.status, 0) << adopted.err;
    EXPECT_NE(adopted.out.find("# recorded its character set, utf-8, in _lookupfield_charsets"), std::string::npos)
        << adopted.out;
    EXPECT_NE(adopted.out.find("\ncharset utf-8\nfile people sqlite"), std::string::npos) << adopted.out;
    EXPECT_NE(adopted.out.find("field name string 7\n"), std::string::npos) << adopted.out;  // M\xc3\xbcller: 7 bytes
    const std::string declared =
        "file people sqlite \"app.db\"\nfield id long\nfield name string 7\nfield code string 2\nfield born long\n"
        "field score real\nkey byName name nocase\nlookupfield 1 - name - people byName - - - 2\nfocus 1\n";
    Outcome utf8 = runArgs({"run", folder.write("utf8.scenario", "charset utf-8\n" + declared + "type \"m\xc3\xbc\"\nshow text 1\n")});
    EXPECT_EQ(utf8.out, "text 1 \"M\xc3\xbcller\"\n") << utf8.err;
    // A row the application writes gets its sort key by the UTF-8 rule.
    ASSERT_EQ(sql("INSERT INTO people (name, code) VALUES ('\xc5\x81\xc3\xb3" "d\xc5\xba', 'L1');"), "");
    Outcome written = runArgs({"run", folder.write("written.scenario",
                                                   "charset utf-8\n" + declared + "type \"\xc5\x82\xc3\xb3\"\nshow text 1\n")});
    EXPECT_EQ(written.out, "text 1 \"\xc5\x81\xc3\xb3" "d\xc5\xba\"\n") << written.err;
    Outcome windows = runArgs({"run", folder.write("windows.scenario", declared)});
    EXPECT_EQ(windows.status, 2);
    EXPECT_NE(windows.err.find("was made in utf-8, the form reads windows-1252"), std::string::npos) << windows.err;
    EXPECT_NE(windows.err.find("lookup-sim adopt --remove, then lookup-sim adopt --charset windows-1252"),
              std::string::npos)
        << windows.err;
    // Adopting it again in the other set is refused; removing it leaves the
    // database as it was, the character set's record included.
    Outcome other = runArgs({"adopt", db, "people", "--key", "name:nocase"});
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("is adopted in utf-8, not windows-1252"), std::string::npos) << other.err;
    ASSERT_EQ(runArgs({"adopt", db, "people", "--remove"}).status, 0);
    EXPECT_EQ(schema(), before);
}

TEST_F(Adopt, WhatCannotBeAdoptedIsRefusedBeforeAnythingChanges) {
    ASSERT_EQ(sql("CREATE VIEW grown AS SELECT * FROM people;"
                  "CREATE TABLE codes (code TEXT PRIMARY KEY, label TEXT) WITHOUT ROWID;"
                  "CREATE TABLE far (name TEXT); INSERT INTO far (rowid, name) VALUES (-4, 'x');"
                  "CREATE TABLE hidden (RowId TEXT, name TEXT);"),
              "");
    ASSERT_EQ(runArgs({"import", folder.write("made.csv", "name\nx\n"), db, "made", "--key", "name"}).status, 0);
    const std::string before = schema();
    const std::string rowsBefore = table();
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases{
        {{"adopt", db, "grown", "--key", "name"}, "it is a view"},
        {{"adopt", db, "codes", "--key", "label"}, "WITHOUT ROWID"},
        {{"adopt", db, "far", "--key", "name"}, "rowid outside 1..4294967295"},
        {{"adopt", db, "hidden", "--key", "name"}, "its column RowId hides SQLite's rowid"},
        {{"adopt", db, "made", "--key", "name"}, "made by lookup-sim import"},
        {{"adopt", db, "people", "--key", "score"}, "a real's key order cannot be kept"},
        {{"adopt", db, "people", "--key", "photo"}, "the column is no field a form can read (BLOB)"},
        {{"adopt", db, "people", "--key", "nick"}, "the table has no such column"},
        {{"adopt", db, "people", "--key", "name", "--type", "born:string:4"}, "field born is a long"},
        {{"adopt", db, "people", "--key", "name", "--type", "name:long"}, "only a string's width"},
        {{"adopt", db, "nobody", "--key", "name"}, "no table nobody"},
        {{"adopt", folder.write("none.db", "") + ".missing", "people", "--key", "name"}, "no such file"},
        {{"adopt", db, "people"}, "a --key is wanted"},
    };
    for (const Case& c : cases) {
        Outcome refused = runArgs(c.args);
        EXPECT_EQ(refused.status, 2) << c.says;
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
        EXPECT_EQ(schema(), before) << c.says;
    }
    EXPECT_EQ(table(), rowsBefore);
}

}  // namespace
}  // namespace sim
