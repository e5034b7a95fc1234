// Scenarios over SQLite tables and `lookup-sim import`: a table made by the
// import and read by a scenario, what stops a scenario whose table does not
// fit it, an import that fails or is refused leaving the database as it was,
// and the stock sqlite3 shell reading what the import made.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "sim/cli/command_line.h"
#include "sim/cli/tests/command_outcome.h"
#include "tests/support/temp_folder.h"

namespace sim {
namespace {

using testing::Outcome;
using testing::runArgs;

constexpr const char* kPeopleCsv =
    "name,id,note\n"
    "SMITH,1,x\n"
    "\"Ad\xC3\xA1ms\",2,longer note\n"
    "smith,3,\n";

class SqliteScenarios : public ::testing::Test {
  protected:
    void SetUp() override {
        csv = folder.write("people.csv", kPeopleCsv);
        // Messages carry full paths, so the folder is cut from the path that write returned:
        // everything before the last slash.
        dir = csv.substr(0, csv.rfind('/'));
        db = dir + "/people.db";
    }
    // Options come after the three positional arguments, so a test passes just what differs. Runs
    // of one test share the CSV file, database and table name, and a second import therefore meets
    // the table of the first.
    Outcome import(std::vector<std::string> extra) {
        std::vector<std::string> args = {"import", csv, db, "people"};
        args.insert(args.end(), extra.begin(), extra.end());
        return runArgs(args);
    }
    // The scenario is written beside people.db, which lets its text name the database without a
    // folder.
    Outcome run(const std::string& scenario) { return runArgs({"run", folder.write("case.scenario", scenario)}); }

    tests::support::TempFolder folder;
    std::string csv, dir, db;
};

constexpr const char* kDeclared =
    "file people sqlite \"people.db\"\n"  // 1
    "field name string 5\n"               // 2
    "field id long\n"                     // 3
    "field note string 11\n"              // 4
    "key byName name nocase\n";           // 5

TEST_F(SqliteScenarios, AnImportedTableIsReadWithoutLoadingIt) {
    Outcome imported = import({"--key", "name:nocase", "--key", "id", "--type", "id:long"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // The lines a scenario declares the table with.
    EXPECT_EQ(imported.out, "file people sqlite \"" + db +
                                "\"\nfield name string 5\nfield id long\nfield note string 11\n"
                                "key by_name_nocase name nocase\nkey by_id id\n");
    // No progress bar without a terminal: the rows made alone.
    EXPECT_EQ(imported.err, "lookup-sim import: table people made, 3 rows\n");
    Outcome declared = run(imported.out + "var v string 5\nlookupfield 1 v name - people by_name_nocase - - - -\n"
                                          "focus 1\ntype \"sm\"\nexpect text 1 \"SMITH\"\n");
    EXPECT_EQ(declared.out, "1 passed, 0 failed\n") << declared.err;
    Outcome outcome = run(std::string(kDeclared) +
                          "key byId id\n"
                          "var code long\n"
                          "lookupfield 1 - name id people byName code - - -\n"
                          "focus 1\n"
                          "type \"a\"\n"
                          "expect text 1 \"Ad\\xe1ms\"\n"
                          "expect var code 2\n"
                          "press Down\n"
                          "expect text 1 \"SMITH\"\n"
                          "press Down\n"
                          "expect text 1 \"smith\"\n"
                          "expect file people open current=3\n");
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_EQ(outcome.out, "5 passed, 0 failed\n");
}

// The import and the forms that read its table leave the database alone
// in its folder: the write-ahead log and its shared memory go with the
// last connection, a reader's included.
TEST_F(SqliteScenarios, NoLogFilesStayBehindTheImportOrTheReads) {
    const auto beside = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("people.db")) names.push_back(name);
        }
        return names;
    };
    Outcome imported = import({"--key", "name:nocase"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(beside(), std::vector<std::string>{"people.db"});
    Outcome read = run(imported.out + "var v string 5\nlookupfield 1 v name - people by_name_nocase - - - -\n"
                                      "focus 1\ntype \"sm\"\nexpect text 1 \"SMITH\"\n");
    EXPECT_EQ(read.out, "1 passed, 0 failed\n") << read.err;
    EXPECT_EQ(beside(), std::vector<std::string>{"people.db"});
}

// What is wrong with the table stops the scenario at the line it concerns.
TEST_F(SqliteScenarios, ATableThatDoesNotFitStopsTheScenarioAtTheLineItConcerns) {
    // Only name gets a key here. The case "key not indexed" depends on id having none.
    ASSERT_EQ(import({"--key", "name:nocase", "--type", "id:long"}).status, 0);
    struct Case {
        const char* name;
        std::string scenario;
        int line;
        std::string message;  // @ stands for the folder
    };
    // The line is that of the declaration at fault: 1 for a file line, 2 for the field below it, 6
    // for a line appended to kDeclared.
    const Case cases[] = {
        {"no database", "file people sqlite \"none.db\"\nfield name string 5\n", 1,
         "cannot open database @/none.db: unable to open database file"},
        {"no table", "file staff sqlite \"people.db\"\nfield name string 5\n", 1, "no table staff in database @/people.db"},
        {"no column", std::string(kDeclared) + "field born long\n", 6, "table people has no column born"},
        {"another width", "file people sqlite \"people.db\"\nfield name string 8\n", 2,
         "column name of table people holds string 5, field name is string 8"},
        // SQLite's names ignore letter case: so does the check of the widths.
        {"another width, the table named in capitals", "file People sqlite \"people.db\"\nfield name string 8\n", 2,
         "column name of table People holds string 5, field name is string 8"},
        {"another type", "file people sqlite \"people.db\"\nfield id string 3\n", 2,
         "column id of table people is INTEGER, field id is string 3"},
        {"key not indexed", std::string(kDeclared) + "key byId id\n", 6,
         "table people has no index on (_sort_id, _record) for the key on id; lookup-sim import makes it with --key id"},
        {"table named", "file p sqlite \"people.db\" staff\nfield name string 5\n", 1,
         "no table staff in database @/people.db"},
        {"not sqlite", "file p postgre \"x\"\n", 1, "expected sqlite or postgres, got postgre"},
        {"path not quoted", "file p sqlite people.db\n", 1, "PATH must be a quoted text, got people.db"},
        {"table not a name", "file p sqlite \"people.db\" \"t t\"\n", 1, "TABLE must be a name, got \"t t\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written here and not through run(), because the path is needed below: the message begins
        // with it.
        const std::string path = folder.write("case.scenario", c.scenario);
        Outcome outcome = runArgs({"run", path});
        std::string message = c.message;
        // The folder is known only at run time, so it is put in here: "@/none.db" becomes dir +
        // "/none.db".
        for (size_t at = message.find('@'); at != std::string::npos; at = message.find('@', at)) {
            message.replace(at, 1, dir);
        }
        EXPECT_EQ(outcome.status, 2);
        // Compares the whole of standard error, so a second message or a missing line number fails
        // the case too.
        EXPECT_EQ(outcome.err, path + ":" + std::to_string(c.line) + ": " + message + "\n");
        EXPECT_EQ(outcome.out, "");
    }
}

// With records, the scenario owns its table: made anew at every start.
TEST_F(SqliteScenarios, AScenarioWithRecordsRebuildsItsTable) {
    // The scenario calls the file own while the table is people, which the last scenario of this
    // test relies on to find it under its own name.
    const std::string scenario =
        "file own sqlite \"own.db\" people\nfield name string 4\nkey k name nocase\nrecord \"BEA\"\n"
        "record \"AL\"\nvar v string 4\nlookupfield 1 v name - own k - - - -\nfocus 1\ntype \"b\"\n"
        "expect text 1 \"BEA\"\n";
    EXPECT_EQ(run(scenario).out, "1 passed, 0 failed\n");
    // The same text again, now with own.db already there: the existing table must not stop the
    // run.
    EXPECT_EQ(run(scenario).out, "1 passed, 0 failed\n");
    // Read back without records: the table stands as the last run made it.
    Outcome reading = run("file people sqlite \"own.db\"\nfield name string 4\nkey k name nocase\n"
                          "var v string 4\nlookupfield 1 v name - people k - - - -\nfocus 1\ntype \"a\"\n"
                          "expect text 1 \"AL\"\nexpect file people open current=2\n");
    // AL is the second record line, so it is record 2 although name order puts it first.
    EXPECT_EQ(reading.out, "2 passed, 0 failed\n") << reading.err;
}

TEST_F(SqliteScenarios, AnImportThatFailsOrIsRefusedLeavesTheDatabaseAsItWas) {
    ASSERT_EQ(import({"--key", "name:nocase", "--type", "id:long"}).status, 0);
    const std::string check = std::string(kDeclared) + "var v string 5\nlookupfield 1 v name - people byName - - - -\n"
                                                       "focus 1\ntype \"s\"\nexpect text 1 \"SMITH\"\n";
    Outcome refused = import({"--key", "name:nocase"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "lookup-sim import: table people already exists in " + db + " (--replace replaces it)\n");
    EXPECT_EQ(run(check).out, "1 passed, 0 failed\n");

    // A bad last row after good ones: nothing of it is kept, the old table
    // stands, whether the first read finds it (an untyped field) or the
    // load does, inside its transaction (every field typed).
    folder.write("people.csv", std::string(kPeopleCsv) + "JONES,4\n");
    const std::vector<std::string> typings[] = {
        {},
        {"--type", "name:string:5", "--type", "id:long", "--type", "note:string:11"},
    };
    for (const std::vector<std::string>& types : typings) {
        std::vector<std::string> args = {"--key", "name:nocase", "--replace"};
        args.insert(args.end(), types.begin(), types.end());
        Outcome failed = import(args);
        EXPECT_EQ(failed.status, 2) << types.size();
        EXPECT_EQ(failed.err, csv + ":5: row has 2 values, expected 3\n");
        EXPECT_EQ(run(check).out, "1 passed, 0 failed\n") << types.size();
    }

    // Into a database that was not there: none is left behind.
    for (const std::vector<std::string>& types : typings) {
        std::vector<std::string> args = {"import", csv, dir + "/fresh.db", "people", "--key", "name"};
        args.insert(args.end(), types.begin(), types.end());
        Outcome fresh = runArgs(args);
        EXPECT_EQ(fresh.status, 2) << types.size();
        EXPECT_FALSE(std::filesystem::exists(dir + "/fresh.db")) << types.size();
    }
}

TEST_F(SqliteScenarios, ImportArgumentsThatDoNotFitAreRefused) {
    const std::string usage = "Usage: lookup-sim import [OPTIONS] CSV DB TABLE\nRun 'lookup-sim import --help' for more.\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;
        bool usageError;  // found by the command line, before the CSV file is read
    };
    // The message ends with the part after the first colon: "id:string:0" is reported as string:0.
    // With no colon, as in "id", the whole argument is shown.
    const std::string wantsType = "wants FIELD:long, FIELD:real or FIELD:string:N (N 1..65535), got ";
    // A field that does not exist can be told only from the CSV header, so the two born cases come
    // without the usage text. The others are wrong whatever the file holds.
    const Case cases[] = {
        {{}, "--key is required", true},
        {{"--key"}, "--key: 1 required FIELD[:nocase] missing", true},
        {{"--key", "born"}, "--key: " + csv + " has no field born", false},
        {{"--key", "name", "--type", "id:int"}, "--type: " + wantsType + "int", true},
        {{"--key", "name", "--type=id:string:0"}, "--type: " + wantsType + "string:0", true},
        {{"--key", "name", "--type", "id"}, "--type: " + wantsType + "id", true},
        {{"--key", "name", "--type", "born:long"}, "--type: " + csv + " has no field born", false},
        {{"--key", "name", "--force"}, "The following argument was not expected: --force", true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"import", csv, db, "people"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome outcome = runArgs(args);
        EXPECT_EQ(outcome.status, 2) << c.message;
        // The usage text must follow an error in the arguments and must be absent after one found
        // in the CSV file.
        EXPECT_EQ(outcome.err, "lookup-sim import: " + c.message + "\n" + (c.usageError ? usage : "")) << c.message;
    }
    Outcome badTable = runArgs({"import", csv, db, "drop table", "--key", "name"});
    EXPECT_EQ(badTable.err, "lookup-sim import: TABLE: wants a name (letters, digits, _), got drop table\n" + usage);
    // Covers every refused run above at once, and has to stand before the import below, which does
    // make the database.
    EXPECT_FALSE(std::filesystem::exists(db));

    // Options anywhere, either form, each --key and --type once a value.
    Outcome anywhere = runArgs({"import", "--key=name:nocase", csv, "--type", "id:long", db, "--key", "id", "people"});
    EXPECT_EQ(anywhere.status, 0) << anywhere.err;
    // Needs id as a long and an index for each of the two keys, so it fails if one of the
    // scattered options was dropped.
    EXPECT_EQ(run(std::string(kDeclared) + "key byId id\n").status, 0);
}

// describe prints for a table what import printed when it made it; the
// file takes another name where a field has the table's.
TEST_F(SqliteScenarios, DescribePrintsTheLinesTheImportPrinted) {
    // One field is called people like the table, so the printed file line says people_file and
    // names the table separately at its end.
    folder.write("people.csv", "name,people,born\nSMITH,a,1950.5\n");
    // name is indexed twice, with and without case, and the two keys are told apart by the _nocase
    // suffix.
    Outcome imported = import({"--key", "name", "--key", "name:nocase", "--key", "born", "--type", "born:real"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "file people_file sqlite \"" + db + "\" people\nfield name string 5\nfield people string 1\n"
                            "field born real\nkey by_name name\nkey by_name_nocase name nocase\nkey by_born born\n");
    // describe is given no CSV file: what it prints has to come from the database.
    Outcome described = runArgs({"describe", db, "people"});
    EXPECT_EQ(described.status, 0) << described.err;
    EXPECT_EQ(described.out, imported.out);
    EXPECT_EQ(run(described.out + "show file people_file\n").out, "file people_file open current=0\n");

    Outcome missing = runArgs({"describe", db, "persons"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "lookup-sim describe: no table persons in database " + db + "\n");
    // SQLite's default way of opening creates a missing file, so the check below also covers a
    // describe that fails but leaves an empty database.
    Outcome noDatabase = runArgs({"describe", dir + "/none.db", "people"});
    EXPECT_EQ(noDatabase.status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir + "/none.db"));  // nothing made
}

// The schema needs nothing of this project to be read or checked.
TEST_F(SqliteScenarios, TheStockShellReadsWhatTheImportMade) {
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3 shell";
    ASSERT_EQ(import({"--key", "name:nocase", "--key", "name", "--type", "id:long"}).status, 0);
    auto shell = [&](const std::string& sql) {
        std::string command = "sqlite3 '" + db + "' \"" + sql + "\" 2>&1";
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
            pclose(pipe);
        }
        return output;
    };
    EXPECT_EQ(shell("PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(shell("SELECT name, id, note FROM people"), "SMITH|1|x\nAd\xC3\xA1ms|2|longer note\nsmith|3|\n");
    EXPECT_EQ(shell("SELECT field, type, width FROM _lookupfield_fields WHERE table_name = 'people' ORDER BY position"),
              "name|string|5\nid|long|0\nnote|string|11\n");

    // A table another program made is not adopted: describe says so, and
    // how to adopt it.
    const std::string other = dir + "/other.db";
    std::system(("sqlite3 '" + other + "' 'CREATE TABLE plain (a TEXT)'").c_str());
    Outcome described = runArgs({"describe", other, "plain"});
    EXPECT_EQ(described.status, 2);
    EXPECT_EQ(described.err, "lookup-sim describe: table plain of database " + other +
                                 " is not one a form reads (neither made by lookup-sim import nor adopted); to read"
                                 " it in place, adopt it: lookup-sim adopt '" + other + "' plain --key FIELD[:nocase]...\n");
}

// `run --store sqlite` leaves nothing behind in the temporary folder.
TEST_F(SqliteScenarios, RunOnSqliteCleansUpAfterItself) {
    // A temporary folder of its own: whatever is in it after the run was left by the run.
    const std::string scratch = dir + "/tmp";
    std::filesystem::create_directory(scratch);
    const char* previous = std::getenv("TMPDIR");
    // Copied, because the setenv below may invalidate the text getenv points to.
    const std::string kept = previous != nullptr ? previous : "";
    setenv("TMPDIR", scratch.c_str(), 1);
    // Goes into the fixture's folder and not into scratch, which has to end up empty.
    const std::string path = folder.write("plain.scenario", "file f\nfield a string 2\nkey k a\nrecord \"x\"\nshow file f\n");
    Outcome outcome = runArgs({"run", "--store", "sqlite", path});
    // The environment belongs to the whole process, so it is put back before anything is checked.
    // A variable that was not set is removed again, not left as an empty text.
    if (previous != nullptr) {
        setenv("TMPDIR", kept.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "file f open current=0\n");
    EXPECT_TRUE(std::filesystem::is_empty(scratch));
}

}  // namespace
}  // namespace sim
