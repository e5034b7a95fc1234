// What an import does when the target is shared, odd or wrong: two imports
// into one new database at once, targets that are no database file, a
// connection string that is not one. Each case leaves what others made
// alone and says what is wrong without echoing a secret.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "sim/cli/tests/command_outcome.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace sim {
namespace {

using testing::Outcome;
using testing::runArgs;

// lookup-sim in a process of its own, its standard error kept in a file.
class Child {
  public:
    // `program` runs with lookup-sim's path as its first argument (a shell
    // that then runs it, for instance).
    Child(const std::vector<std::string>& args, const std::string& errPath, const std::string& program = "") {
        std::vector<std::string> all{LOOKUP_SIM_BINARY};
        if (!program.empty()) all = {program, args.front(), args.at(1), LOOKUP_SIM_BINARY};
        all.insert(all.end(), args.begin() + (program.empty() ? 0 : 2), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // The exit status; the child is killed when it has not ended in time.
    int wait(std::chrono::seconds patience = std::chrono::seconds(30)) {
        if (pid_ < 0) return -1;
        const auto deadline = std::chrono::steady_clock::now() + patience;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void signal(int number) {
        if (pid_ > 0) ::kill(pid_, number);
    }

  private:
    pid_t pid_ = -1;
};

// The rows of a table, read with SQLite itself; -1 when it cannot be read.
int64_t rowsOf(const std::string& db, const std::string& table) {
    sqlite3* handle = nullptr;
    int64_t rows = -1;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* count = nullptr;
        const std::string sql = "SELECT count(*) FROM \"" + table + "\"";
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &count, nullptr) == SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW) {
            rows = sqlite3_column_int64(count, 0);
        }
        sqlite3_finalize(count);
    }
    sqlite3_close(handle);
    return rows;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ImportFaults : public ::testing::Test {
  protected:
    std::string csvOf(const std::string& name, const std::string& prefix, int rows) {
        std::string text = "name,code\n";
        for (int i = 0; i < rows; ++i) text += prefix + std::to_string(i) + "," + std::to_string(i) + "\n";
        return folder.write(name, text);
    }
    tests::support::TempFolder folder;
};

// Two imports into one new database at once: whichever loses the race for
// the database waits or fails with "database is locked"; either way the
// winner's table is whole and the database is still there.
TEST_F(ImportFaults, TwoImportsIntoOneNewDatabaseLeaveTheWinnersWork) {
    const std::string a = csvOf("a.csv", "a", 400000);
    const std::string b = csvOf("b.csv", "b", 400000);
    const std::string dir = std::filesystem::path(a).parent_path().string();
    for (int round = 0; round < 3; ++round) {
        const std::string db = dir + "/new" + std::to_string(round) + ".db";
        Child first({"import", a, db, "ta", "--key", "name"}, dir + "/a.err");
        Child second({"import", b, db, "tb", "--key", "name"}, dir + "/b.err");
        const int firstStatus = first.wait();
        const int secondStatus = second.wait();
        const std::string firstErr = contentOf(dir + "/a.err");
        const std::string secondErr = contentOf(dir + "/b.err");
        ASSERT_TRUE(std::filesystem::exists(db)) << "round " << round << ": " << firstErr << secondErr;
        EXPECT_TRUE(firstStatus == 0 || secondStatus == 0) << firstErr << secondErr;
        for (const auto& [status, err, table] : {std::tuple{firstStatus, firstErr, "ta"}, {secondStatus, secondErr, "tb"}}) {
            if (status == 0) {
                EXPECT_EQ(rowsOf(db, table), 400000) << table;
            } else {
                EXPECT_EQ(status, 2) << err;
                EXPECT_NE(err.find("database is locked"), std::string::npos) << err;
            }
        }
    }
}

// Targets that are no database file are refused before SQLite opens them:
// a FIFO would block the open forever, /dev/null would get a journal
// beside it, a folder or an empty path names no file.
TEST_F(ImportFaults, ATargetThatIsNoDatabaseFileIsRefusedAtOnce) {
    const std::string csv = csvOf("people.csv", "p", 3);
    const std::string dir = std::filesystem::path(csv).parent_path().string();
    const std::string fifo = dir + "/f.db";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string scenarioHead = "var v string 8\nentry 1 v\n";
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"import", csv, fifo, "t", "--key", "name"}, "cannot open database " + fifo + ": a FIFO, not a database file"},
        {{"import", csv, "/dev/null", "t", "--key", "name"}, "cannot open database /dev/null: a device, not a database file"},
        {{"import", csv, dir, "t", "--key", "name"}, "cannot open database " + dir + ": a folder, not a database file"},
        {{"run", folder.write("fifo.scenario", "file c sqlite \"f.db\"\nfield name string 8\nkey k name\n")},
         "fifo.scenario:1: cannot open database " + fifo + ": a FIFO, not a database file"},
        {{"run", folder.write("empty.scenario", "file c sqlite \"\"\nfield name string 8\nkey k name\n")},
         "empty.scenario:1: PATH is empty"},
    };
    for (const Case& c : cases) {
        Child child(c.args, dir + "/err");
        EXPECT_EQ(child.wait(std::chrono::seconds(10)), 2) << c.says;  // -1: it hung and was killed
        EXPECT_NE(contentOf(dir + "/err").find(c.says), std::string::npos) << contentOf(dir + "/err");
    }
    EXPECT_FALSE(std::filesystem::exists("/dev/null-journal"));

    // A lookup field whose FILETEXT names the FIFO: that open fails, the
    // form goes on.
    const std::string db = dir + "/people.db";
    ASSERT_EQ(runArgs({"import", csv, db, "people", "--key", "name"}).status, 0);
    const std::string reopen = folder.write("reopen.scenario",
                                            "file people sqlite \"people.db\"\nfield name string 2\nfield code string 1\n"
                                            "key byname name\n" + scenarioHead +
                                                "lookupfield 2 - name - people byname - \"f.db\" 1 -\n"
                                                "focus 2\ntype \"p\"\nshow text 2\n");
    Child form({"run", reopen}, dir + "/err");
    EXPECT_EQ(form.wait(std::chrono::seconds(10)), 0) << contentOf(dir + "/err");
}

// A target holding `=` is a connection string: one libpq does not take is
// refused, makes no file, and nothing of it is echoed.
TEST_F(ImportFaults, ATargetThatLooksLikeAConnectionStringIsNeverAFileName) {
    const std::string csv = csvOf("people.csv", "p", 3);
    const std::vector<std::string> targets = {
        "dbname=shop user=forms password=S3cret sslmdoe=disable",
        "dbname=shop password=S3cret host=/nowhere/at/all sslmdoe=1",
        "dbname='shop password=S3cret",
        "postgresql://forms:S3cret@/shop?sslmdoe=disable",
    };
    for (const std::string& target : targets) {
        const Outcome outcome = runArgs({"import", csv, target, "t", "--key", "name"});
        EXPECT_EQ(outcome.status, 2) << target;
        EXPECT_EQ(outcome.err.find("S3cret"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("not a libpq connection string"), std::string::npos) << outcome.err;
        EXPECT_FALSE(std::filesystem::exists(target)) << target;
    }
}

// A password in a server file's FILETEXT is refused when the scenario is
// read, as in the file's own connection string, and not shown.
TEST_F(ImportFaults, APasswordInAServerFilesFileTextIsRefusedAtItsLine) {
    const std::string scenario = folder.write(
        "pw.scenario",
        "file c postgres \"dbname=shop\"\nfield name string 8\nkey k name\nvar v string 8\n"
        "lookupfield 1 - name - c k - \"dbname=other password=S3cret\" 1 -\n");
    const Outcome outcome = runArgs({"run", scenario});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("pw.scenario:5: FILETEXT holds a password"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("S3cret"), std::string::npos) << outcome.err;
}

// A header of a million fields: refused at once with the limit named (the
// check for a field named twice used to compare every pair); a header of
// many fields within the limit still finds a name given twice.
TEST_F(ImportFaults, AHeaderOfVeryManyFieldsIsRefusedPromptly) {
    std::string header;
    for (int i = 0; i < 1000000; ++i) header += (i ? ",f" : "f") + std::to_string(i);
    const std::string csv = folder.write("wide.csv", header + "\n");
    const std::string dir = std::filesystem::path(csv).parent_path().string();
    Child wide({"import", csv, dir + "/wide.db", "t", "--key", "f0"}, dir + "/err");
    EXPECT_EQ(wide.wait(std::chrono::seconds(20)), 2);  // -1: still at it, and killed
    EXPECT_NE(contentOf(dir + "/err").find("wide.csv:1: the header names 1000000 fields; a table takes at most 700"),
              std::string::npos)
        << contentOf(dir + "/err");

    std::string twice;
    for (int i = 0; i < 700; ++i) twice += (i ? ",f" : "f") + std::to_string(i == 699 ? 350 : i);
    const Outcome named = runArgs({"import", folder.write("twice.csv", twice + "\n"), dir + "/twice.db", "t", "--key", "f0"});
    EXPECT_EQ(named.status, 2);
    EXPECT_NE(named.err.find("twice.csv:1: field f350 named twice"), std::string::npos) << named.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/wide.db"));

    // With every field typed only the header is read first: one longer
    // than the first piece read is still read whole, the rows after it by
    // the load.
    const std::string longName(200000, 'n');
    const std::string tall = folder.write("tall.csv", "f0," + longName + "\na,b\nc\n");
    const Outcome typed = runArgs({"import", tall, dir + "/tall.db", "t", "--key", "f0", "--type", "f0:string:1",
                                   "--type", longName + ":string:1"});
    EXPECT_EQ(typed.status, 2);
    EXPECT_NE(typed.err.find("tall.csv:3: row has 1 values, expected 2"), std::string::npos) << typed.err.substr(0, 200);
    EXPECT_FALSE(std::filesystem::exists(dir + "/tall.db"));
}

// Out of memory: a scenario whose file needs more memory than the process
// may have (20 000 records of a 65 535-byte key, 1.3 GB) under a limit of
// 512 MB ends with status 2 and says what it was doing, rather than
// aborting. (Not under the sanitizers, which need far more address space
// than the limit leaves.)
TEST_F(ImportFaults, OutOfMemoryEndsTheCommandWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer cannot run under a memory limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer cannot run under a memory limit";
#endif
#endif
    std::string scenario = "file big\nfield k string 65535\nkey byk k\n";
    for (int i = 0; i < 20000; ++i) scenario += "record \"k" + std::to_string(i) + "\"\n";
    const std::string big = folder.write("big.scenario", scenario);
    const std::string dir = std::filesystem::path(big).parent_path().string();
    struct Case {
        std::string command;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"run '" + big + "'", "lookup-sim run: out of memory while running " + big},
    };
    for (const Case& c : cases) {
        Child limited({"-c", "ulimit -v 524288 && exec \"$0\" " + c.command}, dir + "/err", "/bin/sh");
        EXPECT_EQ(limited.wait(std::chrono::seconds(60)), 2) << contentOf(dir + "/err");
        EXPECT_NE(contentOf(dir + "/err").find(c.says), std::string::npos) << contentOf(dir + "/err");
    }
}

// A message never stops at a 0x00 byte of a name nor passes a control byte
// on to the terminal: both are written \xHH.
TEST_F(ImportFaults, MessagesEscapeControlBytesAndGoOnPastAZeroByte) {
    const std::string scenario = folder.write("nul.scenario", "file c sqlite \"a\\x00b\\x1b[2J.db\"\nfield n string 4\nkey k n\n");
    const std::string csv = folder.write("ctl.csv", "na\x1b[2Jme,x\nA,1\n");
    const std::string dir = std::filesystem::path(csv).parent_path().string();
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"run", scenario}, "nul.scenario:1: cannot open database " + dir + "/a\\x00b\\x1b[2J.db: no such file"},
        {{"import", csv, dir + "/ctl.db", "t", "--key", "x"}, "ctl.csv:1: a field name must be a name (letters, digits, _), got na\\x1b[2Jme"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runArgs(c.args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find_first_of(std::string("\x1b\0", 2)), std::string::npos) << outcome.err;
    }
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

// The journal mode a database is in, as SQLite reads it.
std::string journalModeOf(const std::string& db) {
    sqlite3* handle = nullptr;
    std::string mode;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(handle, "PRAGMA journal_mode", -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW) {
            mode = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(handle);
    return mode;
}

// Which of the files SQLite keeps beside a database are there.
std::string besideFiles(const std::string& db) {
    std::string there;
    for (const char* beside : {"-journal", "-wal", "-shm"}) {
        if (std::filesystem::exists(db + beside)) there += beside;
    }
    return there;
}

class ImportLeftovers : public ImportFaults {
  protected:
    // A CSV whose last row has a value too many: the import fails at its end.
    std::string failingCsv(const std::string& name, int rows) {
        std::string text = "name,code\n";
        for (int i = 0; i < rows; ++i) text += "n" + std::to_string(i) + "," + std::to_string(i) + "\n";
        return folder.write(name, text + "last,1,extra\n");
    }
    // Runs an import in a process of its own, signalled `number` (0: none)
    // once `sign` is there (the import has opened the database by then, so
    // it is in the load) and a little after; its exit status.
    int importSignalled(const std::vector<std::string>& args, int number, const std::string& sign = "") {
        const std::string err = dir() + "/import.err";
        Child child(args, err);
        if (number != 0) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!std::filesystem::exists(sign) && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            child.signal(number);
        }
        const int status = child.wait();
        lastErr = contentOf(err);
        return status;
    }
    std::string dir() { return std::filesystem::path(folder.write("probe", "")).parent_path().string(); }
    std::string lastErr;
};

// A failed or interrupted --replace leaves the database as it was: the old
// table, the write-ahead-log mode it was in, and nothing beside it but what
// that mode keeps.
TEST_F(ImportLeftovers, AFailedReplaceLeavesTheDatabaseAndItsModeAsTheyWere) {
    const std::string small = csvOf("small.csv", "s", 50);
    const std::string failing = failingCsv("failing.csv", 20000);
    const std::string big = csvOf("big.csv", "b", 3000000);
    struct Case {
        const char* what;
        std::string csv;
        int signal;
    };
    for (const Case& c : {Case{"a bad row", failing, 0}, Case{"Ctrl+C", big, SIGINT}, Case{"SIGTERM", big, SIGTERM},
                          Case{"SIGHUP", big, SIGHUP}}) {
        SCOPED_TRACE(c.what);
        const std::string db = dir() + "/kept.db";
        std::filesystem::remove(db);
        ASSERT_EQ(runArgs({"import", small, db, "cust", "--key", "name"}).status, 0);
        ASSERT_EQ(journalModeOf(db), "wal");
        const std::vector<std::string> import{"import", c.csv, db, "cust", "--key", "name", "--replace",
                                              "--type", "name:string:12", "--type", "code:long"};
        EXPECT_EQ(importSignalled(import, c.signal, db + "-shm"), 2) << lastErr;
        EXPECT_EQ(journalModeOf(db), "wal");
        EXPECT_EQ(rowsOf(db, "cust"), 50);
        EXPECT_EQ(besideFiles(db).find("-journal"), std::string::npos);
    }
}

// The names in the folder that begin with `prefix`, in order.
std::vector<std::string> namedFrom(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A failed or interrupted import into a new file leaves no file at all at
// the path: the database is made beside it, under a name of its own, and
// put there only once whole. SIGKILL leaves only that file (and its
// journal), which the next import into the path removes.
TEST_F(ImportLeftovers, AFailedImportIntoANewFileLeavesNothing) {
    const std::string failing = failingCsv("failing.csv", 20000);
    const std::string big = csvOf("big.csv", "b", 3000000);
    const std::string small = csvOf("small.csv", "s", 50);
    struct Case {
        const char* what;
        std::string csv;
        int signal;
    };
    for (const Case& c : {Case{"a bad row", failing, 0}, Case{"Ctrl+C", big, SIGINT}, Case{"SIGTERM", big, SIGTERM},
                          Case{"SIGKILL", big, SIGKILL}}) {
        SCOPED_TRACE(c.what);
        const std::string db = dir() + "/new.db";
        std::filesystem::remove(db);
        const std::string building = db + ".lookup-import";
        const std::vector<std::string> import{"import", c.csv, db, "cust", "--key", "name",
                                              "--type", "name:string:12", "--type", "code:long"};
        EXPECT_EQ(importSignalled(import, c.signal, building), c.signal == SIGKILL ? -1 : 2) << lastErr;
        EXPECT_FALSE(std::filesystem::exists(db));
        EXPECT_EQ(besideFiles(db), "");
        if (c.signal != SIGKILL) {
            EXPECT_EQ(namedFrom(dir(), "new.db"), std::vector<std::string>{});
            continue;
        }
        const std::vector<std::string> left = namedFrom(dir(), "new.db");
        ASSERT_FALSE(left.empty());
        EXPECT_EQ(left.front(), "new.db.lookup-import");
        for (const std::string& name : left) EXPECT_EQ(name.rfind("new.db.lookup-import", 0), 0u) << name;
        ASSERT_EQ(runArgs({"import", small, db, "cust", "--key", "name"}).status, 0);
        EXPECT_EQ(namedFrom(dir(), "new.db"), std::vector<std::string>{"new.db"});
        EXPECT_EQ(rowsOf(db, "cust"), 50);
    }
}

// Whether the folder holds an entry whose name begins with `prefix`.
bool anyNamedFrom(const std::string& dir, const std::string& prefix) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// An import into a new file that fails at its last row, and another into
// the same file started once the first has begun: the second waits for
// the first and then makes the file itself, or says the database is
// locked. It never fails on the file going from under it ("disk I/O
// error", as when the first removed the file it made while the second
// waited on it), and nothing but the second's whole database is left.
TEST_F(ImportLeftovers, AnImportBesideOneThatFailsIntoTheSameNewFileMakesItOrSaysLocked) {
    const std::string failing = failingCsv("failing.csv", 100000);
    const std::string small = csvOf("small.csv", "s", 50);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string name = "raced" + std::to_string(round) + ".db";
        const std::string db = dir() + "/" + name;
        Child first({"import", failing, db, "cust", "--key", "name", "--type", "name:string:12", "--type", "code:long"},
                    dir() + "/first.err");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!anyNamedFrom(dir(), name) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        Child second({"import", small, db, "other", "--key", "name"}, dir() + "/second.err");
        EXPECT_EQ(first.wait(), 2);
        EXPECT_NE(contentOf(dir() + "/first.err").find("row has 3 values, expected 2"), std::string::npos)
            << contentOf(dir() + "/first.err");
        const int secondStatus = second.wait();
        const std::string secondErr = contentOf(dir() + "/second.err");
        EXPECT_EQ(besideFiles(db), "");  // before a read-only look leaves the log's files
        EXPECT_FALSE(anyNamedFrom(dir(), name + "."));
        if (secondStatus == 0) {
            EXPECT_EQ(rowsOf(db, "other"), 50);
        } else {
            EXPECT_EQ(secondStatus, 2);
            EXPECT_NE(secondErr.find("database is locked"), std::string::npos) << secondErr;
            EXPECT_FALSE(std::filesystem::exists(db));
        }
    }
}
}  // namespace
}  // namespace sim
