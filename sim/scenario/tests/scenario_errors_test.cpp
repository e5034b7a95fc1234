// Every mistake in a scenario, or in a CSV file it loads, stops lookup-sim
// with exit 2 and `FILE:LINE: message` before any action runs; so do the
// run-time errors, at the line of the action.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "sim/cli/command_line.h"
#include "tests/support/temp_folder.h"

namespace sim {
namespace {

// One row of the table below. The rows fill it by position, so a new member goes at the end with a
// default, as the last two have; put anywhere else, it would shift the values of the rows already
// written.
struct ErrorCase {
    // Turned into the test's name by caseName, so two rows must still differ once blanks and
    // punctuation have become underscores: "a b" and "a-b" would clash.
    const char* name;
    // Owned text rather than a pointer, because withForm returns a temporary string that is gone
    // once the table is built.
    std::string scenario;
    int line;
    // What follows `FILE:LINE: `, without the line end. It is compared whole, so rewording a
    // message means changing its rows here. `{DIR}` stands for the folder of the test, which is
    // not known when the table is written.
    const char* message;
    // Null and "" differ: null writes no file at all, while "" writes an empty one, which is how
    // the missing header row is reached.
    const char* csv = nullptr;  // written as data.csv beside the scenario
    // Stays false when the CSV text is there but the mistake is in the scenario, as in "field
    // after a load", and when the file cannot be read, since the load line is then the one to
    // blame.
    bool inCsv = false;         // the line is the CSV file's
};

// Test names stay the same from build to build (the default printer shows
// the bytes of the case, pointers included).
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

// A small form most cases build on.
constexpr const char* kForm =
    "file people\n"                 // 1
    "field name string 10\n"        // 2
    "field id long\n"               // 3
    "key byName name nocase\n"      // 4
    "record \"Ann\" 1\n"            // 5
    "var v string 5\n"              // 6
    "entry 1 v\n"                   // 7
    "button 2\n";                   // 8

std::string withForm(const char* lines) { return std::string(kForm) + lines; }

const ErrorCase kCases[] = {
    // Words.
    {"unterminated quote", "var v string 3\nset v \"abc\n", 2, "unterminated quoted text"},
    {"unknown escape", "var v string 3\nset v \"a\\qb\"\n", 2, "unknown escape \\q"},
    {"short hex escape", "var v string 3\nset v \"\\x4\"\n", 2, "\\x must be followed by two hex digits"},
    {"text glued to a word", "var v string 3\nset v \"a\"b\n", 2, "a quoted text must be followed by a blank"},

    // Commands and their arguments.
    {"unknown command", "# comment\n\nfrobnicate 1\n", 3, "unknown command frobnicate"},
    {"comment after a command", withForm("focus 1  # go to the field\n"), 9, "comments stand on lines of their own"},
    {"comment glued to a word", withForm("expect focus 0 #ok\n"), 9, "comments stand on lines of their own"},
    {"quoted command", "\"show\" focus\n", 1, "unknown command \"show\""},
    {"too few arguments", "var v string 3\nentry 1\n", 2, "usage: entry C VAR"},
    {"too many arguments", "show focus now\n", 1,
     "usage: show text C | show sel C | show var NAME | show state | show control C | show focus | "
     "show file NAME | show log | show version"},
    {"string without length", "var v string\n", 1, "usage: var NAME string N | var NAME long | var NAME real"},
    {"unknown type", "var v text\n", 1, "expected string N, long or real, got text"},
    {"string length 0", "var v string 0\n", 1, "N must be 1..65535, got 0"},
    {"string length too big", "var v string 65536\n", 1, "N must be 1..65535, got 65536"},
    {"negative hex is no number", "var n long\nset n -0x10\n", 2,
     "VALUE must be a quoted text or a number, got -0x10"},
    {"number past 64 bits", "var n long\nset n 9223372036854775808\n", 2,
     "VALUE must be a quoted text or a number, got 9223372036854775808"},
    {"bare text in type", "type abc\n", 1, "TEXT must be a quoted text, got abc"},
    {"omitted init options", "init -\n", 1, "OPTIONS may not be omitted"},
    {"unknown key", "press Left Esc\n", 1,
     "unknown key Esc; keys are Up Down Left Right Home End Backspace Delete Space Tab BackTab AltDown"},
    {"unknown answer", "answer pick 1\n", 1, "expected choose or cancel, got pick"},
    {"unknown character set", "charset latin1\n", 1, "expected utf-8 or windows-1252, got latin1"},
    {"character set after a file", "file f\ncharset utf-8\n", 2, "charset must come before the first file"},
    {"character set twice", "charset utf-8\ncharset utf-8\n", 2, "charset is already declared on line 1"},
    {"unknown show item", "show colour\n", 1,
     "unknown item colour; usage: show text C | show sel C | show var NAME | show state | "
     "show control C | show focus | show file NAME | show log | show version"},
    {"expect without item", "expect\n", 1, "usage: expect LINE (a line as show prints it)"},
    {"call event past 32 bits", "call 2147483648 0\n", 1, "EVENT must be -2147483648..2147483647, got 2147483648"},
    {"hidebutton flag past a byte", "hidebutton 1 2 256\n", 1, "FOLLOWS must be 0..255, got 256"},

    // Names.
    {"bad name", "var 9x long\n", 1, "9x is not a name"},
    {"name declared twice", "var a long\nvar a real\n", 2, "a is already declared on line 1 (a variable)"},
    {"one namespace for all", "file a\nvar a long\n", 2, "a is already declared on line 1 (a file)"},
    {"variable named as a field", withForm("var name long\n"), 9,
     "name is already declared on line 2 (a field of file people)"},
    {"field named as a key", withForm("file other\nfield byName long\n"), 10,
     "byName is already declared on line 4 (a key of file people)"},
    {"name used before declared", "entry 1 v\nvar v long\n", 1, "v is not declared"},
    {"number where a name goes", "show var 12\n", 1, "expected a name, got 12"},
    {"file as a variable", "file f\nentry 1 f\n", 2, "VAR: f is a file, not a variable or field"},
    {"key as a variable", withForm("show var byName\n"), 9,
     "NAME: byName is a key, not a variable or field"},
    {"variable as a file", withForm("show file v\n"), 9, "NAME: v is a variable, not a file"},

    // Files, fields, keys, records.
    {"field before any file", "field x long\n", 1, "field before any file"},
    {"record before any file", "record 1\n", 1, "record before any file"},
    {"field after a record", withForm("field extra long\n"), 9,
     "a field of file people may not follow its records"},
    {"field after a load", "file f\nfield a long\nload \"data.csv\"\nfield b long\n", 4,
     "a field of file f may not follow its records", "a\n1\n"},
    {"key on another file's field", "file f\nfield a long\nfile g\nkey k a\n", 4,
     "FIELD: a is not a field of file g"},
    {"key option misspelt", "file f\nfield a long\nkey k a nocas\n", 3, "expected nocase, got nocas"},
    {"record too short", withForm("record \"Bob\"\n"), 9,
     "record has 1 values, file people has 2 fields"},
    {"record too long", withForm("record \"Bob\" 2 3\n"), 9,
     "record has 3 values, file people has 2 fields"},
    {"record with a bare word", withForm("record Bob 2\n"), 9,
     "VALUE must be a quoted text or a number, got Bob"},

    // Controls.
    {"control 0", "var v long\nentry 0 v\n", 2, "C must be 1..32767, got 0"},
    {"control past 32767", "button 32768\n", 1, "C must be 1..32767, got 32768"},
    {"control declared twice", withForm("button 1\n"), 9, "control 1 is already declared on line 7 (an entry)"},
    {"lookupbutton on a declared control", withForm("var r long\nlookupbutton 2 - - people r r -\n"),
     10, "control 2 is already declared on line 8 (a button)"},
    {"focus on no control", withForm("focus 9\n"), 9, "no control 9"},
    {"accept an entry", withForm("accept 1\n"), 9, "control 1 is an entry, not a button"},
    {"screen on a button", withForm("screen 2 \"x\" 1 0\n"), 9,
     "control 2 is a button, not an entry"},
    {"show sel of a button", withForm("show sel 2\n"), 9, "control 2 is a button, not an entry"},
    {"expect text of no control", withForm("expect text 3 \"\"\n"), 9, "no control 3"},
    {"control declared after its use", "show control 1\nbutton 1\n", 1, "no control 1"},
    {"caption of no control", "caption 3 \"Name\"\n", 1, "no control 3"},
    {"second caption", "button 1\ncaption 1 \"a\"\ncaption 1 \"b\"\n", 3, "control 1 already has a caption"},

    // lookupfield and lookupbutton arguments.
    {"lookupfield key of another file", withForm("file other\nfield o long\nkey byO o\n"
                                                  "lookupfield 3 - name - people byO - - - -\n"),
     12, "KEY: byO is not a key of file people"},
    {"lookupfield key field of another file", withForm("file other\nfield o long\n"
                                                        "lookupfield 3 - o - people byName - - - -\n"),
     11, "KEYFIELD: o is not a field of file people"},
    {"lookupfield key field omitted", withForm("lookupfield 3 - - - people byName - - - -\n"), 9,
     "KEYFIELD may not be omitted"},
    {"lookupfield key omitted", withForm("lookupfield 3 - name - people - - - - -\n"), 9,
     "KEY may not be omitted"},
    {"lookupfield file text not quoted", withForm("lookupfield 3 - name - people byName - abc - -\n"),
     9, "FILETEXT must be a quoted text, got abc"},
    {"lookupfield options past 32 bits",
     withForm("lookupfield 3 - name - people byName - - 0x100000000 -\n"), 9,
     "OPTIONS must be 0..4294967295, got 0x100000000"},
    {"lookupfield button not a number", withForm("lookupfield 3 - name - people byName - - - b\n"), 9,
     "BUTTON must be a number, got b"},
    {"lookupbutton response omitted", withForm("var r long\nlookupbutton 3 - - people r - -\n"), 10,
     "RESPONSE may not be omitted"},
    {"lookupbutton file not a file", withForm("var r long\nlookupbutton 3 - - v r r -\n"), 10,
     "FILE: v is a variable, not a file"},

    // CSV files: the CSV file's line, or the scenario's when it cannot be read.
    {"csv missing", "file f\nfield a long\nload \"missing.csv\"\n", 3,
     "cannot read {DIR}/missing.csv: No such file or directory"},
    {"csv a folder", "file f\nfield a long\nload \".\"\n", 3, "cannot read {DIR}/: Is a directory"},
    {"csv path resolved", "file f\nfield a long\nload \"sub/../missing.csv\"\n", 3,
     "cannot read {DIR}/missing.csv: No such file or directory"},
    {"csv path not quoted", "file f\nfield a long\nload data.csv\n", 3, "PATH must be a quoted text, got data.csv"},
    {"csv empty", "file f\nfield a long\nfield b long\nload \"data.csv\"\n", 1,
     "no header row (expected a,b)", "", true},
    {"csv header in another order", "file f\nfield a long\nfield b long\nload \"data.csv\"\n", 1,
     "header must name the fields a,b in order, got b,a", "b,a\n1,2\n", true},
    {"csv header short", "file f\nfield a long\nfield b long\nload \"data.csv\"\n", 1,
     "header must name the fields a,b in order, got a", "a\n1,2\n", true},
    {"csv row short after a line break in quotes", "file f\nfield a string 9\nfield b long\nload \"data.csv\"\n",
     4, "row has 1 values, expected 2", "a,b\r\n\"x\ny\",1\r\n2\r\n", true},
    {"csv line of blanks is a row", "file f\nfield a long\nfield b long\nload \"data.csv\"\n", 3,
     "row has 1 values, expected 2", "a,b\n1,2\n \n3,4\n", true},
    {"csv unterminated quote", "file f\nfield a string 9\nfield b long\nload \"data.csv\"\n", 2,
     "unterminated quoted value", "a,b\n\"x,1\n2,3\n", true},
    {"csv quote inside a value", "file f\nfield a string 9\nfield b long\nload \"data.csv\"\n", 3,
     "quote inside an unquoted value", "a,b\nx,1\nx\"y,2\n", true},
    {"csv text after a closing quote", "file f\nfield a string 9\nfield b long\nload \"data.csv\"\n", 2,
     "text after a closing quote", "a,b\n\"x\"y,1\n", true},
    {"csv invalid utf-8", "file f\nfield a string 9\nfield b long\nload \"data.csv\"\n", 4,
     "invalid UTF-8 in data row 2, column 1 (a); a CSV file must be UTF-8", "a,b\nok,1\n\n\xe9t\xe9,2\n", true},
    {"csv invalid utf-8 in a later column", "file f\nfield a string 9\nfield b string 9\nload \"data.csv\"\n", 2,
     "invalid UTF-8 in data row 1, column 2 (b); a CSV file must be UTF-8", "a,b\nok,\xc3\n", true},

    // Run-time errors, at the action's line, after the actions before it ran.
    {"call with no focus", withForm("call 2 0\n"), 9, "call: no control has focus"},
    {"call on a plain entry", withForm("focus 1\ncall 2 0\n"), 10, "call: control 1 is no lookup entry"},
    {"call on a button", withForm("focus 2\ncall 2 0\n"), 10, "call: control 2 is no lookup entry"},
};

// Holds no state of its own: the folder and the streams are made in the test body, so one case
// cannot see another's files or output.
class ScenarioErrors : public ::testing::TestWithParam<ErrorCase> {};

// Runs the real `run` command inside the test process on a scenario written to disk, because paths
// and line numbers in the messages are part of what is checked. The expected error text is built
// from the row and the paths of this run.
TEST_P(ScenarioErrors, StopWithExit2AndTheLineAndMessage) {
    const ErrorCase& c = GetParam();
    tests::support::TempFolder folder;
    std::string scenario = folder.write("case.scenario", c.scenario);
    // Cuts at the last slash and leaves the slash out, so /tmp/x/case.scenario gives /tmp/x; the
    // messages in the table supply their own slash after `{DIR}`.
    std::string dir = scenario.substr(0, scenario.rfind('/'));
    // The file is written before the run, since a `load` reads it while the command works. With no
    // CSV text the path is merely spelled out and nothing is created.
    std::string csv = c.csv != nullptr ? folder.write("data.csv", c.csv) : dir + "/data.csv";

    // Two streams, so that a message sent to the wrong one fails the test.
    std::ostringstream out, err;
    int status = runCommandLine({"run", scenario}, out, err);

    std::string message = c.message;
    // 5 is the length of `{DIR}`. Just the first one is replaced, so a message may hold one at
    // most; a message without it stays as it is.
    if (auto at = message.find("{DIR}"); at != std::string::npos) message.replace(at, 5, dir);
    // The checks do not stop at the first failure, so a wrong status still shows the message that
    // came with it.
    EXPECT_EQ(status, 2);
    // Compares the whole error stream, so a second message or a hint after the first would fail
    // too. For "control 0" it must be the scenario's path followed by `:2: C must be 1..32767, got
    // 0` and a line end.
    EXPECT_EQ(err.str(), (c.inCsv ? csv : scenario) + ":" + std::to_string(c.line) + ": " + message + "\n");
    // Holds for the run-time cases as well, because the `focus` that runs before the failing
    // `call` prints nothing. A case with a successful `show` ahead of its mistake would not fit
    // this check.
    EXPECT_EQ(out.str(), "");
}

// GoogleTest takes letters, digits and underscores in a parameter's name, so each other character
// becomes `_`: "csv invalid utf-8" gives csv_invalid_utf_8.
std::string caseName(const ::testing::TestParamInfo<ErrorCase>& info) {
    std::string name;
    // The cast matters where char is signed: std::isalnum is undefined for negative values other
    // than EOF.
    for (const char* p = info.param.name; *p != '\0'; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Makes one test per row, so a new row needs no other change. Without caseName the tests would be
// numbered by position, and a row put in the middle would rename those after it.
INSTANTIATE_TEST_SUITE_P(Table, ScenarioErrors, ::testing::ValuesIn(kCases), caseName);

}  // namespace
}  // namespace sim
