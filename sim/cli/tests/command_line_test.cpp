// lookup-sim's command line and what `run` prints: the exact show formats,
// expect mismatches and tallies, exit statuses, and a fresh host and library
// state for each scenario file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "sim/cli/command_line.h"
#include "sim/cli/tests/command_outcome.h"
#include "tests/support/temp_folder.h"

namespace sim {
namespace {

// The stores --store takes are the ones this build has.
#ifdef LOOKUP_TEST_WITH_POSTGRES
const std::string kBuiltStores = "memory, sqlite or postgres=CONNINFO";
#else
// Compared to the letter with error messages and looked for in run's help, so the wording and the
// order of the stores must match what the program writes.
const std::string kBuiltStores = "memory or sqlite";
#endif

using testing::Outcome;
using testing::runArgs;

// The lines of a text.
std::vector<std::string> linesOf(const std::string& text) {
    // The newline ends a line and starts none: "a\nb\n" gives two lines, not three. An empty line
    // in the middle still counts, so the tests below can rely on the exact number.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A usage error: exit 2, nothing on standard output, and on standard error
// what is wrong, the command's usage line and where its help is.
TEST(CommandLine, UsageErrorsSayWhatIsWrongAndExit2) {
    struct Case {
        std::vector<std::string> args;
        std::string message;  // the first line of standard error
        std::string command;  // whose usage follows: "lookup-sim run" ...
    };
    // The cases go from no command at all to a bad word in a complete command. `run --store
    // sqlite` complains about FILE, which shows that sqlite was taken as the option's value, and
    // `x.scenario --store=foo` shows that the store is checked when the option comes last too. The
    // last case passes "no table" as one argument, so its blank is what makes the name wrong.
    const Case cases[] = {
        {{}, "lookup-sim: a command is wanted: run, demo, import, describe, adopt", "lookup-sim"},
        {{"runn", "x.scenario"}, "lookup-sim: unknown command runn (the commands: run, demo, import, describe, adopt)", "lookup-sim"},
        {{"replay"}, "lookup-sim: unknown command replay (the commands: run, demo, import, describe, adopt)", "lookup-sim"},
        {{"--verbose", "x.scenario"},
         "lookup-sim: --verbose is no option of lookup-sim itself; a command comes first: run, demo, import, describe, adopt",
         "lookup-sim"},
        {{"run"}, "lookup-sim run: FILE is required", "lookup-sim run"},
        {{"run", "--store"}, "lookup-sim run: --store: 1 required STORE missing", "lookup-sim run"},
        {{"run", "--store", "sqlite"}, "lookup-sim run: FILE is required", "lookup-sim run"},
        {{"run", "--store", "disk", "x.scenario"},
         "lookup-sim run: --store: disk is no store; STORE is " + kBuiltStores, "lookup-sim run"},
        {{"run", "x.scenario", "--store=foo"},
         "lookup-sim run: --store: foo is no store; STORE is " + kBuiltStores, "lookup-sim run"},
        {{"run", "--verbose", "x.scenario"}, "lookup-sim run: The following argument was not expected: --verbose",
         "lookup-sim run"},
        {{"demo"}, "lookup-sim demo: FILE is required", "lookup-sim demo"},
        {{"demo", "a", "b"}, "lookup-sim demo: The following argument was not expected: b", "lookup-sim demo"},
        {{"import", "a.csv", "a.db"}, "lookup-sim import: TABLE is required", "lookup-sim import"},
        {{"import", "a.csv", "a.db", "t"}, "lookup-sim import: --key is required", "lookup-sim import"},
        {{"describe", "a.db"}, "lookup-sim describe: TABLE is required", "lookup-sim describe"},
        {{"describe", "a.db", "no table"}, "lookup-sim describe: TABLE: wants a name (letters, digits, _), got no table",
         "lookup-sim describe"},
    };
    for (const Case& c : cases) {
        Outcome outcome = runArgs(c.args);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(outcome.status, 2) << shown;
        EXPECT_EQ(outcome.out, "") << shown;
        const std::vector<std::string> lines = linesOf(outcome.err);
        // This has to stop the test when it fails, because the checks below index up to lines[2].
        ASSERT_EQ(lines.size(), 3u) << shown << "\n" << outcome.err;
        EXPECT_EQ(lines[0], c.message) << shown;
        // Only the beginning of the usage line is checked here; EachCommandHasItsOwnHelp compares
        // it whole. The blank after the command keeps a longer command name from matching.
        EXPECT_TRUE(lines[1].starts_with("Usage: " + c.command + " ")) << shown << ": " << lines[1];
        EXPECT_EQ(lines[2], "Run '" + c.command + " --help' for more.") << shown;
    }
}

// Options take `--opt value` and `--opt=value` and stand anywhere among the
// command's words. A file with fields Name and name runs in memory but
// cannot go into a SQLite table: the error shows that --store was taken.
TEST(CommandLine, OptionsTakeTheirValueEitherWayAndStandAnywhere) {
    tests::support::TempFolder folder;
    const std::string plain = folder.write("plain.scenario", "var v long\nset v 7\nexpect var v 7\n");
    // SQLite compares column names without regard to case, so Name and name are duplicates there,
    // while the memory store keeps them apart. The expect would pass if the scenario ran, so a
    // status of 2 can only come from making the table.
    const std::string cased = folder.write("cased.scenario",
                                           "file f\nfield Name string 4\nfield name string 4\nkey k Name\n"
                                           "record \"a\" \"b\"\nvar v long\nset v 7\nexpect var v 7\n");
    // The control: without --store the same file passes, so the failures in the loop come from the
    // store chosen.
    EXPECT_EQ(runArgs({"run", cased}).status, 0);
    // The last form puts the option between two files. The plain one declares no file and runs
    // through, and the error then comes from the file after the option.
    for (const auto& args : std::vector<std::vector<std::string>>{{"run", "--store=sqlite", cased},
                                                                   {"run", cased, "--store", "sqlite"},
                                                                   {"run", "--store", "sqlite", cased},
                                                                   {"run", plain, "--store=sqlite", cased}}) {
        Outcome outcome = runArgs(args);
        EXPECT_EQ(outcome.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(outcome.err.find("cannot create table f: duplicate column name"), std::string::npos) << outcome.err;
    }
    // Naming a file twice runs it twice. Two names are more than one file, so each run gets its
    // own header and tally, even though the names are equal.
    Outcome both = runArgs({"run", plain, "--store=memory", plain});
    EXPECT_EQ(both.status, 0);
    EXPECT_EQ(both.out, "== " + plain + "\n1 passed, 0 failed\n== " + plain + "\n1 passed, 0 failed\n");
    // After --, a word that looks like an option is a file.
    Outcome dashed = runArgs({"run", "--", "--store"});
    EXPECT_EQ(dashed.status, 2);
    // The message begins with "lookup-sim:" and not "lookup-sim run:", because it comes from
    // reading the file and not from parsing the arguments. That is the proof that the word was
    // taken as a file name.
    EXPECT_EQ(dashed.err, "lookup-sim: cannot read --store: No such file or directory\n");
}

// A store wrapped in the faulty store is named as any store, by --store or
// on a `file` line, and reads as the store it wraps until told to fail.
TEST(CommandLine, AWrappedStoreRunsAScenarioAsTheStoreItWraps) {
    tests::support::TempFolder folder;
    // The key ignores case, so typing "a" finds ADAMS; Down then moves on to JONES and Up goes
    // back. The walk therefore uses a search and a step in each direction on the wrapped store.
    const std::string form =
        "field name string 8\nkey byname name nocase\nrecord \"ADAMS\"\nrecord \"JONES\"\n"
        "var entered string 8\nlookupfield 1 entered name - people byname - - - -\n"
        "init 0\nfocus 1\ntype \"a\"\nshow text 1\npress Down\nshow text 1\npress Up\nshow text 1\n";
    // The plain scenario names no store and follows --store; the declared one names store and
    // database on its `file` line and is run without the option.
    const std::string plain = folder.write("plain.scenario", "file people\n" + form);
    const std::string declared = folder.write("declared.scenario", "file people faulty+sqlite \"people.db\"\n" + form);
    const Outcome inMemory = runArgs({"run", plain});
    ASSERT_EQ(inMemory.status, 0) << inMemory.err;
    // The memory run is checked against literal text first. Otherwise the comparisons in the loop
    // could pass with outputs that are equal but wrong.
    EXPECT_EQ(inMemory.out, "text 1 \"ADAMS\"\ntext 1 \"JONES\"\ntext 1 \"ADAMS\"\n");
    for (const auto& args : std::vector<std::vector<std::string>>{{"run", "--store", "faulty+memory", plain},
                                                                   {"run", "--store", "faulty+sqlite", plain},
                                                                   {"run", declared}}) {
        const Outcome outcome = runArgs(args);
        EXPECT_EQ(outcome.status, 0) << ::testing::PrintToString(args) << outcome.err;
        EXPECT_EQ(outcome.out, inMemory.out) << ::testing::PrintToString(args);
    }
    // The database lies beside the scenario, so the path on the `file` line is taken from the
    // scenario's folder and not from the working folder. That it exists also shows that the
    // wrapper passed its work on to SQLite.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(declared).parent_path() / "people.db"));
}

// lookup-sim and each command have their own help, on standard output,
// in lines that fit an 80-column terminal.
TEST(CommandLine, EachCommandHasItsOwnHelp) {
    struct Case {
        std::vector<std::string> command;
        std::string usage;
        std::vector<std::string> mentions;
    };
    // The usage has to be a whole line of the help, whereas the mentions may stand anywhere in it.
    // The first case has no command word, so it asks lookup-sim itself for help, which must name
    // every command.
    const Case cases[] = {
        {{}, "Usage: lookup-sim [OPTIONS] COMMAND", {"run", "demo", "import", "describe", "adopt", "--version"}},
        {{"run"}, "Usage: lookup-sim run [OPTIONS] FILE...", {"--store", kBuiltStores, "Exit status"}},
        {{"demo"}, "Usage: lookup-sim demo [OPTIONS] FILE", {"FILE", "F10"}},
        {{"import"}, "Usage: lookup-sim import [OPTIONS] CSV DB TABLE", {"--key", "--type", "--replace", "string:N"}},
        {{"describe"}, "Usage: lookup-sim describe [OPTIONS] DB TABLE", {"file, field and key lines"}},
        {{"adopt"}, "Usage: lookup-sim adopt [OPTIONS] DB TABLE", {"--key", "--remove", "copying no row"}},
    };
    for (const Case& c : cases) {
        // Both spellings go through the same checks, so neither can be lost for one command only.
        for (const std::string flag : {"--help", "-h"}) {
            std::vector<std::string> args = c.command;
            args.push_back(flag);
            Outcome help = runArgs(args);
            const std::string shown = ::testing::PrintToString(args);
            EXPECT_EQ(help.status, 0) << shown;
            EXPECT_EQ(help.err, "") << shown;
            const std::vector<std::string> lines = linesOf(help.out);
            EXPECT_GE(lines.size(), 5u) << shown;
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.usage), lines.end()) << shown << "\n" << help.out;
            // The longest line allowed has 79 bytes, one less than the terminal is wide.
            for (const std::string& line : lines) EXPECT_LT(line.size(), 80u) << shown << ": " << line;
            for (const std::string& word : c.mentions) {
                EXPECT_NE(help.out.find(word), std::string::npos) << shown << " lacks " << word;
            }
        }
    }
    // Help wins over arguments still missing, wherever it stands.
    EXPECT_EQ(runArgs({"import", "--help"}).out, runArgs({"import", "a.csv", "--help", "--key", "x"}).out);

    // --version, alone or after any command, wins over missing arguments too.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--version"}, {"run", "--version"}, {"demo", "--version"}, {"import", "--version"},
             {"describe", "x.db", "--version"}}) {
        // `describe x.db --version` still lacks its TABLE and `run --version` its FILE, yet both
        // must give status 0 and nothing on standard error.
        Outcome version = runArgs(args);
        const std::string shown = ::testing::PrintToString(args);
        EXPECT_EQ(version.status, 0) << shown;
        EXPECT_EQ(version.out, "lookupfield 4.1\n") << shown;
        EXPECT_EQ(version.err, "") << shown;
    }
}

// Everything that is wrong with the scenario is reported before the
// terminal is touched: each of these returns without starting curses.
TEST(CommandLine, DemoReportsABadScenarioBeforeTheTerminal) {
    tests::support::TempFolder folder;
    folder.write("bad.csv", "name\n\"Ann\n");
    struct Case {
        const char* name;
        const char* content;
        std::string message;  // each @ stands for the folder
    };
    // One case for each stage at which a scenario can fail: its own syntax, a CSV file that is not
    // there, a CSV file with bad content, and a command that fails while running. A missing CSV
    // file is blamed on the `load` line of the scenario, a malformed one on the line in the CSV
    // file itself.
    const Case cases[] = {
        {"parse.scenario", "entry 1\n", "@/parse.scenario:1: usage: entry C VAR\n"},
        {"missing_csv.scenario", "file f\nfield name string 4\nload \"none.csv\"\n",
         "@/missing_csv.scenario:3: cannot read @/none.csv: No such file or directory\n"},
        {"bad_csv.scenario", "file f\nfield name string 4\nload \"bad.csv\"\n",
         "@/bad.csv:2: unterminated quoted value\n"},
        {"run_time.scenario", "var v long\nentry 1 v\nfocus 1\ncall 2 0\n",
         "@/run_time.scenario:4: call: control 1 is no lookup entry\n"},
    };
    for (const auto& c : cases) {
        std::string path = folder.write(c.name, c.content);
        Outcome outcome = runArgs({"demo", path});
        EXPECT_EQ(outcome.status, 2) << c.name;
        EXPECT_EQ(outcome.out, "") << c.name;
        std::string expected = c.message;
        const std::string folderPath = path.substr(0, path.rfind('/'));
        // Puts the real folder in place of each @; the missing_csv message has two. The position
        // moves past the inserted path before the next search, so an @ within the folder's own
        // name is not replaced again, which could otherwise go on forever.
        for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@', at)) {
            expected.replace(at, 1, folderPath);
            at += folderPath.size();
        }
        EXPECT_EQ(outcome.err, expected) << c.name;
    }
    // The file x is written only to get a path in a folder that exists. With ".missing" added it
    // names nothing, so the failure is about the file and not about its folder.
    std::string missing = folder.write("x", "") + ".missing";
    EXPECT_EQ(runArgs({"demo", missing}).err, "lookup-sim: cannot read " + missing + ": No such file or directory\n");
}

// A scenario that cannot be read says why, in the system's words, for run
// and demo alike, and stops with 2.
TEST(CommandLine, UnreadableScenarioSaysWhyAndExits2) {
    tests::support::TempFolder folder;
    const std::string missing = folder.write("x", "") + ".missing";
    const std::string locked = folder.write("locked.scenario", "var v long\n");
    ::chmod(locked.c_str(), 0);
    // Root can read a file whatever its mode, so on such a run the locked file would open and its
    // case would fail. Asking the system is surer than looking at the user id, since it tests the
    // very access the case depends on.
    const bool rootReadsAnyway = ::access(locked.c_str(), R_OK) == 0;
    const std::string dir = missing.substr(0, missing.rfind('/'));
    struct Case {
        std::string path;
        std::string why;
    };
    // The second path is the temporary folder itself: it exists, so the reason must differ from
    // that of a missing file.
    std::vector<Case> cases = {{missing, "No such file or directory"}, {dir, "Is a directory"}};
    if (!rootReadsAnyway) cases.push_back({locked, "Permission denied"});
    for (const Case& c : cases) {
        for (const char* command : {"run", "demo"}) {
            Outcome outcome = runArgs({command, c.path});
            EXPECT_EQ(outcome.status, 2) << command << " " << c.path;
            // Even for run there is no "==" line, because a single file gets no header.
            EXPECT_EQ(outcome.out, "") << command << " " << c.path;
            EXPECT_EQ(outcome.err, "lookup-sim: cannot read " + c.path + ": " + c.why + "\n") << command;
        }
    }
}

// import reads its CSV file as `load` does, and says as much when it cannot.
TEST(Import, CsvProblemsSayWhereAndWhy) {
    tests::support::TempFolder folder;
    // Only x is created; x.db is just a name, so the database does not exist before the first
    // import and the check in the loop below means something.
    const std::string db = folder.write("x", "") + ".db";
    const std::string dir = db.substr(0, db.rfind('/'));
    Outcome missing = runArgs({"import", dir + "/none.csv", db, "people", "--key", "name"});
    EXPECT_EQ(missing.status, 2);
    // A file that cannot be opened is reported under the command's name. The content errors below
    // begin with the path of the CSV file instead, followed by the line.
    EXPECT_EQ(missing.err, "lookup-sim import: cannot read " + dir + "/none.csv: No such file or directory\n");

    // The same words whether the first read finds the fault (an untyped
    // field) or the load does (every field typed).
    struct Case {
        std::string csv;
        std::string says;
    };
    const Case cases[] = {
        {"name,city\nAnn,Rome\n\nBob,Z\xfcrich\n", ":4: invalid UTF-8 in data row 2, column 2 (city); a CSV file must be UTF-8\n"},
        {"name,city\nAnn,Rome\n\"Bob,Zurich\n", ":3: unterminated quoted value\n"},
        {"name,city\r\n\"Ann\",\"Rome\"x\r\n", ":2: text after a closing quote\n"},
        {"\n\n", ":1: no header row\n"},
    };
    // With no types the fields' widths have to be found from the data first; with both given,
    // nothing needs finding and the load is the first to meet the fault.
    for (const std::vector<std::string>& types :
         {std::vector<std::string>{}, std::vector<std::string>{"--type", "name:string:8", "--type", "city:string:8"}}) {
        for (const Case& c : cases) {
            std::string bad = folder.write("bad.csv", c.csv);
            std::vector<std::string> args = {"import", bad, db, "people", "--key", "name"};
            args.insert(args.end(), types.begin(), types.end());
            Outcome invalid = runArgs(args);
            EXPECT_EQ(invalid.status, 2);
            EXPECT_EQ(invalid.err, bad + c.says) << types.size();
            // A refused import leaves no database behind. All cases share this path, so a file
            // left by one would also make the following ones fail.
            EXPECT_FALSE(std::filesystem::exists(db));
        }
    }
}

// The texts are escaped twice: `\\x7f` here is `\x7f` in the scenario, which its parser turns into
// one byte. On the way out, quotes and backslashes get a backslash, and bytes outside printable
// ASCII are written as \x and two hex digits. The bytes 7F, 80, FF and 01 try both sides of that
// range.
TEST(Run, PrintsEveryShowInItsFormat) {
    tests::support::TempFolder folder;
    std::string scenario = folder.write("shows.scenario",
                                        "file people\n"
                                        "field name string 8\n"
                                        "record \"Ann\"\n"
                                        "var s string 12\n"
                                        "var n long\n"
                                        "var r real\n"
                                        "var request long\n"
                                        "var response long\n"
                                        "entry 1 s\n"
                                        "lookupbutton 2 - - people request response 1\n"
                                        "set s \"a\\\"b\\\\ \\x7f\\x80\\xff\\x01  \"\n"
                                        "set n -12\n"
                                        "set r \"0.25\"\n"
                                        "show text 1\n"
                                        "show sel 1\n"
                                        "show var s\n"
                                        "show var n\n"
                                        "show var r\n"
                                        "show var name\n"
                                        "show state\n"
                                        "show control 2\n"
                                        "show focus\n"
                                        "show file people\n"
                                        "show log\n"
                                        "answer choose 1\n"
                                        "accept 2\n"
                                        "show log\n"
                                        "show log\n"
                                        "show file people\n"
                                        "show version\n");
    // Without an expect in the scenario there is no tally, so the output below is the show lines
    // alone.
    Outcome outcome = runArgs({"run", scenario});
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
    // The two trailing blanks of s are gone in both `text` and `var`. What remains is nine bytes,
    // which is why the selection runs from 1 to 9. The log holds select(4,1) once and is empty at
    // the next `show log`, so showing it clears it. Accepting the button with the answer `choose
    // 1` moves people from current=0 to current=1.
    EXPECT_EQ(outcome.out,
              "text 1 \"a\\\"b\\\\ \\x7f\\x80\\xff\\x01\"\n"
              "sel 1 1 9\n"  // the refresh after set shows the new text wholly selected

              "var s \"a\\\"b\\\\ \\x7f\\x80\\xff\\x01\"\n"
              "var n -12\n"
              "var r 0.25\n"
              "var name \"\"\n"
              "state positioned=0 atEnd=0 typedBlanks=0 buttonMode=0 openOnMiss=0 beepOnMiss=0 missSound=0\n"
              "control 2 visible enabled hotkey=0\n"
              "focus 0\n"
              "file people open current=0\n"
              "log -\n"
              "log select(4,1)\n"
              "log -\n"
              "file people open current=1\n"
              "version \"4.1\"\n");
}

TEST(Run, ReportsMismatchesGoesOnAndExits1) {
    tests::support::TempFolder folder;
    std::string scenario = folder.write("mismatch.scenario",
                                        "var s string 4\n"
                                        "set s \"ab\"\n"
                                        "expect var s \"ab\"\n"
                                        "expect   var s   \"a\\x62c\"  \n"
                                        "expect focus 1\n"
                                        "show focus\n"
                                        "expect var s \"ab\" extra\n");
    Outcome outcome = runArgs({"run", scenario});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, scenario + ":4: expected var s   \"a\\x62c\", got var s \"ab\"\n" +
                               scenario + ":5: expected focus 1, got focus 0\n" +
                               "focus 0\n" +
                               scenario + ":7: expected var s \"ab\" extra, got var s \"ab\"\n" +
                               "1 passed, 3 failed\n");
}

// Legal lines that make every key a miss are run as written, with a
// warning on standard error at parse time: output and exit status unchanged.
TEST(Run, WarnsAtParseTimeAboutALookupFieldWhoseKeysAllMiss) {
    tests::support::TempFolder folder;
    const std::string form =
        "file clients\n"                  // 1
        "field name string 8\n"           // 2
        "field city string 8\n"           // 3
        "key byName name nocase\n"        // 4
        "record \"Ann\" \"Rome\"\n"       // 5
        "var v string 8\n";               // 6
    std::string scenario = folder.write("warned.scenario", form +
        "lookupfield 1 v name - clients byName - \"Clients\" - -\n"   // 7: another name
        "lookupfield 2 v city - clients byName - - - -\n"              // 8: not the key's field
        "lookupfield 3 v name - clients byName - \"clients  \" - -\n"  // 9: the name, blank-padded
        "lookupfield 4 v name - clients byName - \"\" - -\n"           // 10: blank: opens
        "file remote sqlite \"remote.db\"\nfield rname string 8\nkey byR rname\nrecord \"Bo\"\n"
        "lookupfield 5 v rname - remote byR - \"other.db\" - -\n"     // 15: a database's path: legal
        "focus 1\ntype \"a\"\nexpect text 1 \"\"\nshow focus\n");  // the key missed
    // The expect at the end wants an empty text after typing "a" in the first field. Its passing
    // shows that the warning is true, since Ann is in the file and would have been found
    // otherwise.
    Outcome outcome = runArgs({"run", scenario});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "focus 1\n1 passed, 0 failed\n");
    EXPECT_EQ(outcome.err,
              scenario + ":7: warning: FILETEXT \"Clients\" is not the name of file clients: the file does not "
                         "open under it, so every key misses (the name must match byte for byte; only trailing "
                         "blanks are dropped)\n" +
                  scenario + ":8: warning: KEYFIELD city is not the field of key byName (name): the typed text "
                             "goes into city but the file is searched by name, so keys miss\n");
}

// A scenario saved as UTF-8 holds `ü` as the two bytes C3 BC: a failed
// expect of such a text says how the host's byte is written.
TEST(Run, AFailedExpectOfUtf8TextHintsAtWindows1252) {
    tests::support::TempFolder folder;
    std::string scenario = folder.write("utf8.scenario",
                                        "var s string 8\n"
                                        "set s \"Z\\xfcrich\"\n"
                                        "expect var s \"Z\xc3\xbcrich\"\n"   // 3: UTF-8 ü
                                        "expect var s \"\xd0\xb6\"\n"         // 4: UTF-8 ж, no Windows-1252 byte
                                        "expect var s \"Zurich\"\n"            // 5: ASCII: no hint
                                        "expect var s \"Z\\xfcrick\"\n"      // 6: the byte itself: no hint
                                        "expect var s \"Z\\xfcrich\"\n");
    Outcome outcome = runArgs({"run", scenario});
    EXPECT_EQ(outcome.status, 1);
    // Hints go to standard error only, so the reports and the tally are the same as for any other
    // mismatch.
    EXPECT_EQ(outcome.out, scenario + ":3: expected var s \"Z\xc3\xbcrich\", got var s \"Z\\xfcrich\"\n" +
                               scenario + ":4: expected var s \"\xd0\xb6\", got var s \"Z\\xfcrich\"\n" +
                               scenario + ":5: expected var s \"Zurich\", got var s \"Z\\xfcrich\"\n" +
                               scenario + ":6: expected var s \"Z\\xfcrick\", got var s \"Z\\xfcrich\"\n" +
                               "1 passed, 4 failed\n");
    EXPECT_EQ(outcome.err,
              scenario + ":3: hint: texts are Windows-1252 bytes, and the expected text holds UTF-8: "
                         "write \\xfc for \xc3\xbc\n" +
                  scenario + ":4: hint: texts are Windows-1252 bytes, and the expected text holds UTF-8: "
                             "\xd0\xb6 has no Windows-1252 byte\n");
}

// --charset utf-8 is the character set of a scenario that declares none:
// its texts are UTF-8, printed as characters, and a failed expect of UTF-8
// text gets no hint; a `charset` line holds over the option.
TEST(Run, CharsetOptionMakesUndeclaredScenariosUtf8) {
    tests::support::TempFolder folder;
    // Typing Z, C3 BC and r enters four bytes but three characters. The expect is meant to fail,
    // to show how the text is printed in a report and that no hint follows.
    const std::string body = "var s string 8\n"
                             "entry 1 s\n"
                             "focus 1\n"
                             "type \"Z\xc3\xbcr\"\n"
                             "show text 1\n"
                             "show sel 1\n"
                             "expect text 1 \"Zur\"\n";
    const std::string undeclared = folder.write("plain.scenario", body);
    Outcome utf8 = runArgs({"run", "--charset", "utf-8", undeclared});
    EXPECT_EQ(utf8.status, 1);
    // Selections count bytes even in UTF-8: after four bytes the caret is at 5, and the end, 4,
    // lies before the start because nothing is selected.
    EXPECT_EQ(utf8.out, "text 1 \"Z\xc3\xbcr\"\nsel 1 5 4\n" + undeclared +
                            ":7: expected text 1 \"Zur\", got text 1 \"Z\xc3\xbcr\"\n0 passed, 1 failed\n");
    EXPECT_EQ(utf8.err, "");
    const std::string declared = folder.write("declared.scenario", "charset windows-1252\n" + body);
    Outcome windows = runArgs({"run", "--charset", "utf-8", declared});
    // The same four bytes are now four characters, so the selection stays as it was, but the two
    // above ASCII are printed as escapes. Only this part of the output is looked for, as the
    // failed expect follows it.
    EXPECT_NE(windows.out.find("text 1 \"Z\\xc3\\xbcr\"\nsel 1 5 4\n"), std::string::npos) << windows.out;
    // An unknown name is an error; it does not fall back to the default character set.
    Outcome wrong = runArgs({"run", "--charset", "latin1", undeclared});
    EXPECT_EQ(wrong.status, 2);
}

// The failing file comes first on purpose: the ones after it must still run, and the success of
// the last must not hide the failure. The quiet file has no expects and so prints no "0 passed, 0
// failed".
TEST(Run, TalliesEachFileThatExpectsAndExits1WhenAnyFailed) {
    tests::support::TempFolder folder;
    std::string failing = folder.write("failing.scenario", "expect focus 3\n");
    std::string quiet = folder.write("quiet.scenario", "show focus\n");
    std::string passing = folder.write("passing.scenario", "expect focus 0\nexpect focus 0\n");
    Outcome outcome = runArgs({"run", failing, quiet, passing});
    EXPECT_EQ(outcome.status, 1);
    // Each file's output after a line naming it, so that the tallies can be told apart.
    EXPECT_EQ(outcome.out, "== " + failing + "\n" + failing + ":1: expected focus 3, got focus 0\n0 passed, 1 failed\n" +
                               "== " + quiet + "\nfocus 0\n" +
                               "== " + passing + "\n2 passed, 0 failed\n");
    // A file without expects counts as neither passed nor failed, so it leaves the status at 0.
    EXPECT_EQ(runArgs({"run", passing, quiet}).status, 0);
    // One file needs no header.
    EXPECT_EQ(runArgs({"run", passing}).out, "2 passed, 0 failed\n");
}

TEST(Run, StopsAtTheFirstErrorOfAnyFile) {
    tests::support::TempFolder folder;
    std::string first = folder.write("first.scenario", "show focus\n");
    std::string broken = folder.write("broken.scenario", "show focus\nshow nothing\n");
    std::string never = folder.write("never.scenario", "show focus\n");
    Outcome outcome = runArgs({"run", first, broken, never});
    // The header of the broken file is there because it is printed before the file is read. No
    // header for the third file shows that the run stopped.
    EXPECT_EQ(outcome.status, 2);
    // The broken file is parsed whole before it runs, so it shows nothing.
    EXPECT_EQ(outcome.out, "== " + first + "\nfocus 0\n== " + broken + "\n");
    // The three characters after the path are ":2:". The wording of the message is left open; only
    // the place is fixed.
    EXPECT_EQ(outcome.err.substr(0, broken.size() + 3), broken + ":2:");
}

TEST(Run, RunTimeErrorComesAfterWhatRanBeforeItAndNoTally) {
    tests::support::TempFolder folder;
    std::string scenario = folder.write("late.scenario",
                                        "var v long\nentry 1 v\nfocus 1\nexpect focus 1\nshow focus\n"
                                        "call 2 0\nshow focus\n");
    Outcome outcome = runArgs({"run", scenario});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "focus 1\n");
    EXPECT_EQ(outcome.err, scenario + ":6: call: control 1 is no lookup entry\n");
}

TEST(Run, EachFileStartsWithAFreshHostAndLibraryState) {
    tests::support::TempFolder folder;
    const std::string form = "var v string 4\nentry 1 v\n";
    // Changes as much as it can before the next file: the flags through init, the focus and the
    // text of control 1.
    std::string dirty = folder.write("dirty.scenario", form +
                                                           "init 0xFFFFFFFF\nfocus 1\ntype \"ab\"\n"
                                                           "show state\nshow focus\n");
    // It declares the same form but neither sets nor types anything, so whatever differs from the
    // starting values must have come from the file before.
    std::string fresh = folder.write("fresh.scenario", form + "show state\nshow focus\nshow text 1\nshow log\n");
    const std::string freshState =
        "state positioned=0 atEnd=0 typedBlanks=0 buttonMode=0 openOnMiss=0 beepOnMiss=0 missSound=0\n";

    // Both files have to go in one call, as it is within one run that state could pass from the
    // first to the second.
    Outcome outcome = runArgs({"run", dirty, fresh});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::string dirtyPart = outcome.out.substr(0, outcome.out.find("focus 1\n"));
    EXPECT_NE(dirtyPart, freshState) << "init should have changed the state";
    // Skips the eight characters of "focus 1\n", the last line the dirty file prints, so that what
    // is compared is the second file's output from its header on.
    EXPECT_EQ(outcome.out.substr(outcome.out.find("focus 1\n") + 8),
              "== " + fresh + "\n" + freshState + "focus 0\ntext 1 \"\"\nlog -\n");
}

}  // namespace
}  // namespace sim
