// Values of a CSV file that cannot be stored as written, in a scenario's
// `load` and in `import`: each a warning on standard error with its row,
// column and field, the first ten in full and then a count; `import
// --strict` refuses them and leaves the database as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim/cli/tests/command_outcome.h"
#include "tests/support/temp_folder.h"

namespace sim {
namespace {

using testing::Outcome;
using testing::runArgs;

// A long value shows where it changed, not only its first 60 bytes.
TEST(ValueLosses, ALongValueShowsThePartThatChanged) {
    tests::support::TempFolder folder;
    const std::string head(70, 'a');
    folder.write("values.csv", "v,w\n\"" + head + "\xC5\x81" "b\"," + head + "xyz\n");
    const std::string scenario =
        folder.write("load.scenario", "file f\nfield v string 80\nfield w string 72\nload \"values.csv\"\n");
    const std::string err = runArgs({"run", scenario}).err;
    const std::string tail(20, 'a');
    EXPECT_NE(err.find("(v): ...\"" + tail + "\xC5\x81" "b\" is stored as ...\"" + tail + "?b\" (no Windows-1252 character"),
              std::string::npos)
        << err;
    // Cut at its 72nd character: twenty before it shown.
    const std::string before(18, 'a');
    EXPECT_NE(err.find("(w): ...\"" + before + "xyz\" is stored as ...\"" + before + "xy\" (cut to the field's 72 bytes)"),
              std::string::npos)
        << err;
}

TEST(ValueLosses, EachValueNotStoredAsWrittenIsAWarning) {
    struct Case {
        const char* type;   // the field's declaration
        const char* value;  // as the CSV file holds it (UTF-8)
        std::string said;   // the warning after "data row 1, column 1 (v): ", or none
    };
    const Case cases[] = {
        {"string 4", "\xC5\x81\xC3\xB3" "d\xC5\xBA",
         "\"\xC5\x81\xC3\xB3" "d\xC5\xBA\" is stored as \"?\xC3\xB3" "d?\" (no Windows-1252 character for \xC5\x81, \xC5\xBA)"},
        {"string 4", "abcdef", "\"abcdef\" is stored as \"abcd\" (cut to the field's 4 bytes)"},
        {"string 2", "\xD0\xB6\xD0\xB6x", "\"\xD0\xB6\xD0\xB6x\" is stored as \"??\" (no Windows-1252 character for \xD0\xB6; cut to the field's 2 bytes)"},
        {"string 4", "ab      ", ""},  // only blanks cut: an entry shows it clipped anyway
        {"string 4", "\xC3\xA9\xE2\x82\xAC", ""},  // é and € are Windows-1252
        {"string 4", "a?b", ""},                    // a ? of its own
        {"long", "abc", "\"abc\" is stored as 0 (no number)"},
        {"long", "12.5", "\"12.5\" is stored as 12 (a long holds whole numbers)"},
        {"long", "3000000000", "\"3000000000\" is stored as 2147483647 (beyond a long's range, -2147483648 to 2147483647)"},
        {"long", "", ""},  // no value
        {"long", " 42 ", ""},
        {"long", "12.0", ""},
        {"long", "-1e3", ""},
        {"real", "5.", "\"5.\" is stored as 0 (no number)"},
        {"real", "1,5", "\"1,5\" is stored as 0 (no number)"},
        {"real", "-.5e-3", ""},
    };
    tests::support::TempFolder folder;
    for (const Case& c : cases) {
        const std::string csv = folder.write("values.csv", std::string("v\n\"") + c.value + "\"\n");
        const std::string scenario =
            folder.write("load.scenario", std::string("file f\nfield v ") + c.type + "\nload \"values.csv\"\nshow file f\n");
        Outcome outcome = runArgs({"run", scenario});
        EXPECT_EQ(outcome.status, 0) << c.value;
        EXPECT_EQ(outcome.out, "file f open current=0\n") << c.value;
        EXPECT_EQ(outcome.err, c.said.empty() ? "" : csv + ":2: warning: data row 1, column 1 (v): " + c.said + "\n")
            << c.type << " " << c.value;
    }
}

// A scenario's own `record` values are said the same way, at their line:
// their bytes are the host's already, so only what the field cannot hold
// is lost (a UTF-8 ü is two of a string's bytes).
TEST(ValueLosses, RecordValuesNotStoredAsWrittenAreWarningsToo) {
    struct Case {
        const char* type;
        const char* value;  // as the record line writes it
        std::string said;   // the warning after "record value 1 (v): ", or none
    };
    const Case cases[] = {
        {"string 5", "\"Z\xC3\xBCrich\"", "\"Z\xC3\xBCrich\" is stored as \"Z\xC3\xBCri\" (cut to the field's 5 bytes)"},
        {"string 5", "\"Z\xFCrich\"", "\"Z\xFCrich\" is stored as \"Z\xFCric\" (cut to the field's 5 bytes)"},
        {"string 5", "\"Bern \"", ""},
        {"string 2", "123", "\"123\" is stored as \"12\" (cut to the field's 2 bytes)"},
        {"long", "\"x1\"", "\"x1\" is stored as 0 (no number)"},
        {"long", "3000000000", "\"3000000000\" is stored as 2147483647 (beyond a long's range, -2147483648 to 2147483647)"},
        {"long", "-7", ""},
        {"real", "\"1.5\"", ""},
    };
    tests::support::TempFolder folder;
    for (const Case& c : cases) {
        const std::string scenario = folder.write(
            "record.scenario", std::string("file f\nfield v ") + c.type + "\nrecord " + c.value + "\nshow file f\n");
        Outcome outcome = runArgs({"run", scenario});
        EXPECT_EQ(outcome.status, 0) << c.value;
        EXPECT_EQ(outcome.out, "file f open current=0\n") << c.value;
        EXPECT_EQ(outcome.err, c.said.empty() ? "" : scenario + ":3: warning: record value 1 (v): " + c.said + "\n")
            << c.type << " " << c.value;
    }
}

// Past the first ten, one line counts the rest; rows and columns count
// from the first data row and the first field.
TEST(ValueLosses, TheFirstTenInFullThenACount) {
    tests::support::TempFolder folder;
    std::string rows = "name,n\n";
    for (int i = 1; i <= 13; ++i) rows += "row" + std::to_string(i) + ",x\n";
    const std::string csv = folder.write("many.csv", rows);
    const std::string scenario = folder.write("many.scenario", "file f\nfield name string 5\nfield n long\nload \"many.csv\"\n");
    Outcome outcome = runArgs({"run", scenario});
    EXPECT_EQ(outcome.status, 0);
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = outcome.err.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(outcome.err.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), 11u) << outcome.err;
    EXPECT_EQ(lines[0], csv + ":2: warning: data row 1, column 2 (n): \"x\" is stored as 0 (no number)");
    EXPECT_EQ(lines[9], csv + ":11: warning: data row 10, column 2 (n): \"x\" is stored as 0 (no number)");
    EXPECT_EQ(lines[10], csv + ": warning: 3 more values not stored as written");
    // The row of ten characters is cut too: more than one loss a row counts each.
    folder.write("many.csv", "name,n\nlongername,x\n");
    EXPECT_EQ(runArgs({"run", scenario}).err,
              csv + ":2: warning: data row 1, column 1 (name): \"longername\" is stored as \"longe\" (cut to the field's 5 bytes)\n" +
                  csv + ":2: warning: data row 1, column 2 (n): \"x\" is stored as 0 (no number)\n");
}

// A value its --type cannot hold makes nothing, unless --lossy asks for it;
// import then warns as load does and makes the table; --strict refuses
// any loss and keeps the database as it was.
TEST(ValueLosses, ImportWarnsAndStrictRefuses) {
    tests::support::TempFolder folder;
    const std::string csv = folder.write("people.csv", "name,age\nAnn,41\nBob,forty\n");
    const std::string dir = csv.substr(0, csv.rfind('/'));
    const std::string db = dir + "/people.db";
    Outcome refused = runArgs({"import", csv, db, "people", "--key", "name", "--type", "age:long"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, csv + ":3: data row 2, column 2 (age): \"forty\" does not fit its field: it would be stored "
                                 "as 0 (no number); nothing was made (--lossy stores such values so, with a warning)\n");
    EXPECT_FALSE(std::filesystem::exists(db));
    Outcome imported = runArgs({"import", csv, db, "people", "--key", "name", "--type", "age:long", "--lossy"});
    EXPECT_EQ(imported.status, 0);
    EXPECT_EQ(imported.err, csv + ":3: warning: data row 2, column 2 (age): \"forty\" is stored as 0 (no number)\n"
                                  "lookup-sim import: table people made, 2 rows\n");
    const std::string check = folder.write("check.scenario", imported.out + "var v string 3\nlookupfield 1 v name - people by_name - - - -\n"
                                                             "focus 1\ntype \"B\"\nexpect text 1 \"Bob\"\n");
    EXPECT_EQ(runArgs({"run", check}).out, "1 passed, 0 failed\n");

    folder.write("people.csv", "name,age\nCy,30\nD\xC3\xA9\xC5\x82,x\n");
    Outcome strict = runArgs({"import", csv, db, "people", "--key", "name", "--type", "age:long", "--replace", "--strict"});
    EXPECT_EQ(strict.status, 2);
    EXPECT_EQ(strict.out, "");
    EXPECT_EQ(strict.err, csv + ":3: data row 2, column 1 (name): \"D\xC3\xA9\xC5\x82\" would be stored as \"D\xC3\xA9?\" "
                                "(no Windows-1252 character for \xC5\x82); --strict takes only values stored as written\n");
    EXPECT_EQ(runArgs({"run", check}).out, "1 passed, 0 failed\n");  // the old table stands
    Outcome fresh = runArgs({"import", csv, dir + "/fresh.db", "people", "--key", "name", "--strict"});
    EXPECT_EQ(fresh.status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir + "/fresh.db"));
    // Input that loses nothing passes --strict.
    folder.write("people.csv", "name,age\nCy,30\n");
    EXPECT_EQ(runArgs({"import", csv, db, "people", "--key", "name", "--type", "age:long", "--replace", "--strict"}).status, 0);
}

}  // namespace
}  // namespace sim
