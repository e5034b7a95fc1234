// `lookup-sim adopt` over a PostgreSQL table an application already has, on
// the throwaway server of tests/pg/with-server: a form that stays open reads
// it in place while psql writes it as the application would, a table it
// cannot adopt is refused with the schema untouched, a second run changes
// nothing, and --remove leaves the schema as pg_dump saw it before.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sim/cli/tests/command_outcome.h"
#include "standin/keyed/store_registry.h"
#include "standin/postgres/postgres_file.h"
#include "tests/pg/lookup_form.h"
#include "tests/support/temp_folder.h"

namespace sim {
namespace {

using testing::Outcome;
using testing::runArgs;

struct Shell {
    int status = 0;
    std::string out;  // standard output and error, as the shell printed them
};

// Runs `command` through /bin/sh and keeps what it printed.
Shell shell(const std::string& command) {
    Shell got;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return {-1, "popen failed"};
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) got.out.append(buffer.data(), n);
    got.status = ::pclose(pipe);
    return got;
}

// The application's table: its own key from a sequence, a name, a code
// (varchar, unique), a number, a column no field is, a name no scenario
// writes, and a trigger of its own that stamps each change.
constexpr const char* kApplicationTable =
    "CREATE TABLE customers (id serial PRIMARY KEY, name text NOT NULL, code varchar(8) UNIQUE, born integer,"
    " balance numeric, \"Odd Name\" text, changed integer NOT NULL DEFAULT 0);"
    "CREATE FUNCTION stamp() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN NEW.changed := OLD.changed + 1;"
    " RETURN NEW; END$$;"
    "CREATE TRIGGER stamp BEFORE UPDATE ON customers FOR EACH ROW EXECUTE FUNCTION stamp();"
    "INSERT INTO customers (name, code, born) VALUES ('Adams', 'AD', 1970), ('\xc3\x84ngelholm', 'AN', 1980),"
    " ('Baker', 'BA', NULL), ('Zo\xc3\xab', 'ZO', 1990);";

class PostgresAdopt : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("PGHOST") == nullptr) GTEST_SKIP() << "runs under tests/pg/with-server";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        schema = "adopt_" + std::string(info->name()).substr(0, 40);
        for (char& c : schema) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const char* named = std::getenv("PGDATABASE");
        database = named != nullptr ? named : "postgres";
        conninfo = "dbname=" + database + " options=-csearch_path=" + schema;
        ASSERT_EQ(psql("DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema + ";"), "");
        ASSERT_EQ(psql(kApplicationTable), "");
    }
    void TearDown() override {
        if (!schema.empty()) psql("DROP SCHEMA IF EXISTS " + schema + " CASCADE;");
    }

    // Runs statements in psql, the search path the schema: "" or what it
    // said.
    std::string psql(const std::string& statements, bool rows = false) {
        const std::string file = folder.write("statements.sql", statements);
        const Shell got = shell("PGOPTIONS=\"-csearch_path=" + schema + " -cclient_min_messages=warning\" psql -X -q -At -v ON_ERROR_STOP=1 -f '" +
                                file + "'");
        if (rows) return got.out;
        return got.status == 0 ? got.out : "failed: " + got.out;
    }
    std::string rows(const std::string& query) { return psql(query, true); }
    // The schema as pg_dump writes it (but for the random line it opens and
    // closes with), or as the catalog lists it where there is no pg_dump.
    std::string dump() {
        const Shell got = shell("pg_dump --schema-only --no-owner -n " + schema + " | grep -v '^\\\\\\(un\\)\\{0,1\\}restrict '");
        if (got.status == 0 && got.out.find("CREATE TABLE") != std::string::npos) return got.out;
        return rows("SELECT c.relkind, c.relname, a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod),"
                    " pg_catalog.pg_get_expr(d.adbin, d.adrelid) FROM pg_class c JOIN pg_namespace n ON n.oid ="
                    " c.relnamespace LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT"
                    " a.attisdropped LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum WHERE"
                    " n.nspname = '" + schema + "' ORDER BY 2, 3;"
                    "SELECT tgname, tgrelid::regclass FROM pg_trigger WHERE NOT tgisinternal ORDER BY 1, 2;"
                    "SELECT p.proname, pg_catalog.pg_get_function_identity_arguments(p.oid) FROM pg_proc p JOIN"
                    " pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = '" + schema + "' ORDER BY 1;"
                    "SELECT indexrelid::regclass, pg_catalog.pg_get_indexdef(indexrelid) FROM pg_index i JOIN pg_class"
                    " c ON c.oid = i.indrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = '" +
                    schema + "' ORDER BY 1;");
    }
    Outcome adopt(std::vector<std::string> more) {
        std::vector<std::string> args{"adopt", conninfo, "customers"};
        args.insert(args.end(), more.begin(), more.end());
        return runArgs(args);
    }
    // A scenario over the adopted table, then `actions`.
    Outcome run(const std::string& declared, const std::string& actions) {
        return runArgs({"run", folder.write("form.scenario", declared + actions)});
    }
    // Ängelholm is 9 bytes wide in Windows-1252, 10 in UTF-8.
    std::string declared(const std::string& charset = "", int nameWidth = 9, int codeWidth = 2) {
        return charset + "file customers postgres \"" + conninfo + "\"\nfield id long\nfield name string " +
               std::to_string(nameWidth) + "\nfield code string " + std::to_string(codeWidth) +
               "\nkey byName name nocase\n"
               "lookupfield 1 - name - customers byName - - - 2\nfocus 1\n";
    }

    tests::support::TempFolder folder;
    std::string schema;
    std::string database;
    std::string conninfo;
};

TEST_F(PostgresAdopt, AFormThatStaysOpenFindsWhatTheApplicationWritesWithPsql) {
    const std::string before = rows("SELECT id, name, code, born, balance, changed FROM customers ORDER BY id;");
    Outcome adopted = adopt({"--key", "name", "--key", "name:nocase", "--type", "name:string:24", "--type",
                             "code:string:8"});
    ASSERT_EQ(adopted.status, 0) << adopted.err;
    EXPECT_NE(adopted.out.find("# added column _record (the record number), for 4 rows; each row the application "
                               "adds takes the next of sequence _lookupfield_record_customers\n"),
              std::string::npos)
        << adopted.out;
    EXPECT_NE(adopted.out.find("# left out column balance (numeric: a field is text, varchar or char, integer or "
                               "double precision)\n# left out column Odd Name (a name a scenario cannot write)\n"),
              std::string::npos)
        << adopted.out;
    EXPECT_NE(adopted.out.find("\nfield id long\nfield name string 24\nfield code string 8\nfield born long\nfield "
                               "changed long\nkey by_name name\nkey by_name_nocase name nocase\n"),
              std::string::npos)
        << adopted.out;
    // No row changed, the application's own trigger not fired by the fill.
    EXPECT_EQ(rows("SELECT id, name, code, born, balance, changed FROM customers ORDER BY id;"), before);

    // One form, open all along, on the case-sensitive key.
    auto file = std::make_unique<KeyedFile>("customers");
    pgtest::declareNames(*file);
    standin::openPostgresTable(*file, standin::makePostgresConnections(), conninfo, "customers");
    pgtest::LookupForm form(std::move(file));
    // What the entry shows and the code it brought, without the blanks
    // that fill the code's field.
    auto type = [&](const std::string& prefix, char key) {
        std::string shown = form.keystroke(prefix, key);
        return shown.erase(shown.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(type("", 'B'), "Baker|BA");
    EXPECT_EQ(type("", '\xc4'), "\xc4ngelholm|AN");

    struct Step {
        std::string sql;       // what the application does
        std::string prefix;    // then the user has typed this
        char key;              // and types this
        std::string shows;     // the entry's text and the code it brought
    };
    const std::vector<Step> steps{
        // A plain INSERT, no _record: found in key order, before Baker.
        {"INSERT INTO customers (name, code) VALUES ('Bach', 'BC');", "", 'B', "Bach|BC"},
        // Not ASCII, after a name it shares its first letter with.
        {"INSERT INTO customers (name, code) VALUES ('\xc3\x84ngelholmx', 'AX');", "\xc4ngelholm", 'x',
         "\xc4ngelholmx|AX"},
        // The key updated: gone from its old place, found at its new one.
        {"UPDATE customers SET name = 'Zander' WHERE code = 'BC';", "", 'B', "Baker|BA"},
        {"", "Z", 'a', "Zander|BC"},
        // Deleted: no name begins with B any more, the typed key is refused.
        {"DELETE FROM customers WHERE code = 'BA';", "", 'B', "|"},
        // An upsert on the application's own unique code.
        {"INSERT INTO customers (name, code) VALUES ('Cole', 'AD') ON CONFLICT (code) DO UPDATE SET name = "
         "excluded.name;",
         "", 'C', "Cole|AD"},
        // A column the application leaves NULL reads as the empty text.
        {"INSERT INTO customers (name) VALUES ('Dahl');", "", 'D', "Dahl|"},
    };
    for (const Step& step : steps) {
        if (!step.sql.empty()) {
            ASSERT_EQ(psql(step.sql), "") << step.sql;
        }
        EXPECT_EQ(type(step.prefix, step.key), step.shows) << step.sql;
    }
    // Every row numbered, once; the count kept through all of it, and what
    // the form is told.
    EXPECT_EQ(rows("SELECT count(*), count(DISTINCT _record), min(_record) >= 1 FROM customers;"), "6|6|t\n");
    EXPECT_EQ(rows("SELECT records FROM _lookupfield_counts WHERE table_name = 'customers';"), "6\n");
    EXPECT_EQ(form.file().recordCount(), 6u);
    EXPECT_EQ(psql("INSERT INTO customers (name, code) SELECT 'Many' || n, 'M' || n FROM generate_series(1, 30) n;"
                   "DELETE FROM customers WHERE code IN ('M3', 'M4');"),
              "");
    EXPECT_EQ(rows("SELECT records = (SELECT count(*) FROM customers) FROM _lookupfield_counts;"), "t\n");
    EXPECT_EQ(form.file().recordCount(), 34u);
    // The application's own trigger goes on as before.
    EXPECT_EQ(rows("SELECT changed FROM customers WHERE code = 'AD';"), "1\n");

    // A form of scenario lines on the nocase key.
    EXPECT_EQ(run(declared("", 24, 8), "type \"z\"\nshow text 1\ntype \"o\"\nshow text 1\n").out,
              "text 1 \"Zander\"\ntext 1 \"Zo\\xeb\"\n");
}

TEST_F(PostgresAdopt, ASecondRunChangesNothingAndRemoveLeavesTheSchemaAsItWas) {
    // An imported table beside it shares the schema's functions and tables.
    const std::string csv = folder.write("towns.csv", "name,code\nLund,LU\n");
    ASSERT_EQ(runArgs({"import", csv, conninfo, "towns", "--key", "name:nocase"}).status, 0);
    const std::string before = dump();
    ASSERT_NE(before.find("CREATE TABLE"), std::string::npos) << before;
    const std::string rowsBefore = rows("SELECT * FROM customers ORDER BY id;");

    ASSERT_EQ(adopt({"--key", "name:nocase"}).status, 0);
    const std::string adopted = dump();
    Outcome again = adopt({"--key", "name:nocase"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out.substr(0, again.out.find('\n')),
              "# table customers is adopted already, with the keys name:nocase: nothing changed");
    EXPECT_NE(again.out.find("field name string 9\nfield code string 2\nfield born long\nfield changed long\n"
                             "key by_name_nocase name nocase\n"),
              std::string::npos)
        << again.out;
    EXPECT_EQ(dump(), adopted);
    // Neither an import nor a scenario's records replace it: the rows are
    // the application's.
    const std::string names = folder.write("names.csv", "name,code\nX,X\n");
    Outcome replaced = runArgs({"import", names, conninfo, "customers", "--key", "name", "--replace"});
    EXPECT_EQ(replaced.status, 2);
    EXPECT_NE(replaced.err.find("is an application's own, adopted in place (lookup-sim adopt): replacing it would drop"),
              std::string::npos)
        << replaced.err;
    Outcome recorded = run("file customers postgres \"" + conninfo + "\"\nfield name string 1\nkey byName name\n"
                           "record \"X\"\n", "");
    EXPECT_EQ(recorded.status, 2);
    EXPECT_NE(recorded.err.find("replacing it would drop the application's rows"), std::string::npos) << recorded.err;
    EXPECT_EQ(rows("SELECT string_agg(name, ',' ORDER BY id) FROM customers;"), "Adams,\xc3\x84ngelholm,Baker,Zo\xc3\xab\n");
    EXPECT_EQ(dump(), adopted);
    Outcome other = adopt({"--key", "code"});
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("is adopted with the keys name:nocase, not code; take that away first"), std::string::npos)
        << other.err;
    EXPECT_EQ(dump(), adopted);

    Outcome removed = adopt({"--remove"});
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_NE(removed.out.find("# dropped column _record (with its index and sequence _lookupfield_record_customers)\n"),
              std::string::npos)
        << removed.out;
    EXPECT_NE(removed.out.find("# forgot it in lookup_fields\n"), std::string::npos) << removed.out;
    EXPECT_NE(removed.out.find("# dropped table _lookupfield_adopted, empty now\n"), std::string::npos) << removed.out;
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(rows("SELECT * FROM customers ORDER BY id;"), rowsBefore);
    EXPECT_EQ(adopt({"--remove"}).out, "# table customers is not adopted: nothing changed\n");
    // The imported table's rules still work: a row psql writes is found.
    ASSERT_EQ(psql("INSERT INTO towns (_record, name, code) VALUES (2, '\xc3\x96rebro', 'OR');"), "");
    const std::string towns = "file towns postgres \"" + conninfo + "\"\nfield name string 4\nfield code string 2\n"
                              "key byName name nocase\nlookupfield 1 - name - towns byName - - - 2\nfocus 1\n";
    EXPECT_EQ(run(towns, "type \"\xf6\"\nshow text 1\n").out, "text 1 \"\\xd6reb\"\n");

    // Alone in its schema, it takes the shared functions and tables away too.
    ASSERT_EQ(psql("DROP TABLE towns; DROP TABLE lookup_fields; DROP TABLE _lookupfield_counts;"
                   " DROP TABLE _lookupfield_charsets; DROP FUNCTION _lookupfield_count();"
                   " DROP FUNCTION _lookupfield_text_key(text, bytea, integer, boolean);"
                   " DROP FUNCTION _lookupfield_long_key(integer); DROP FUNCTION _lookupfield_real_key(double precision);"),
              "");
    const std::string alone = dump();
    ASSERT_EQ(adopt({"--key", "name:nocase", "--key", "born"}).status, 0);
    ASSERT_EQ(adopt({"--remove"}).status, 0);
    EXPECT_EQ(dump(), alone);
}

// Adopted in UTF-8, a form of that set reads it and finds what psql
// writes; a form of the other set is told what to do, and so is an adopt
// in the other set.
TEST_F(PostgresAdopt, InUtf8AFormOfThatSetReadsItAndTheOtherIsTold) {
    const std::string before = dump();
    Outcome adopted = adopt({"--key", "name:nocase", "--charset", "utf-8"});
    ASSERT_EQ(adopted.status, 0) << adopted.err;
    EXPECT_NE(adopted.out.find("\ncharset utf-8\nfile customers postgres"), std::string::npos) << adopted.out;
    EXPECT_NE(adopted.out.find("field name string 10\n"), std::string::npos) << adopted.out;  // Ängelholm: 10 bytes
    ASSERT_EQ(psql("INSERT INTO customers (name, code) VALUES ('\xc5\x81\xc3\xb3" "d\xc5\xba', 'LO');"), "");
    EXPECT_EQ(run(declared("charset utf-8\n", 10), "type \"\xc5\x82\xc3\xb3\"\nshow text 1\n").out,
              "text 1 \"\xc5\x81\xc3\xb3" "d\xc5\xba\"\n");
    Outcome windows = run(declared(), "");
    EXPECT_EQ(windows.status, 2);
    EXPECT_NE(windows.err.find("was made in utf-8, the form reads windows-1252"), std::string::npos) << windows.err;
    Outcome other = adopt({"--key", "name:nocase"});
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("is adopted in utf-8, not windows-1252"), std::string::npos) << other.err;
    ASSERT_EQ(adopt({"--remove"}).status, 0);
    EXPECT_EQ(dump(), before);
}

// The UPDATE that fills the rows' sort keys leaves the key's index to derive
// what it can from the text, and calls the order trigger's function for the
// rest: each row then has the sort key the trigger would give it, in either
// character set.
TEST_F(PostgresAdopt, TheFillGivesEachRowTheSortKeyTheOrderTriggerWould) {
    ASSERT_EQ(psql("CREATE TABLE words (name text);"
                   "INSERT INTO words VALUES (''), ('abc'), ('abc '), ('a  b'), ('a\\b'), ('Abc'), ('x~y'),"
                   " (E'tab\there'), (E'\x1e\x1f'), ('\xc3\x84ngel'), ('a\xc3\xa9'), ('longer than ten'),"
                   " ('exactly10!'), ('\xe2\x82\xac uro'), (NULL);"),
              "");
    struct Case {
        std::string charset;
        std::string function;  // the trigger's, less its last argument
        std::string rule;      // that argument
    };
    for (const Case& c : {Case{"windows-1252", "_lookupfield_text_key", ""},
                          Case{"utf-8", "_lookupfield_utf8_key", ", 'the rule'"}}) {
        Outcome adopted = runArgs({"adopt", conninfo, "words", "--key", "name", "--key", "name:nocase", "--type",
                                   "name:string:10", "--charset", c.charset});
        ASSERT_EQ(adopted.status, 0) << adopted.err;
        const std::string key = c.function + "(name, NULL, 10, ";
        EXPECT_EQ(rows("SELECT count(*) FROM words WHERE _sort_name IS DISTINCT FROM " + key + "false" + c.rule +
                       ") OR _sortnc_name IS DISTINCT FROM " + key + "true" + c.rule + ");"),
                  "0\n")
            << c.charset;
        // Both kinds are there: derived (NULL) and stored.
        EXPECT_EQ(rows("SELECT count(*) FILTER (WHERE _sort_name IS NULL) > 0, count(_sort_name) > 0 FROM words;"),
                  "t|t\n")
            << c.charset;
        ASSERT_EQ(runArgs({"adopt", conninfo, "words", "--remove"}).status, 0);
    }
}

TEST_F(PostgresAdopt, WhatCannotBeAdoptedIsRefusedBeforeAnythingChanges) {
    ASSERT_EQ(psql("CREATE VIEW grown AS SELECT * FROM customers;"
                   "CREATE MATERIALIZED VIEW frozen AS SELECT * FROM customers;"
                   "CREATE TABLE parts (name text, at date) PARTITION BY RANGE (at);"
                   "CREATE TABLE older (name text); CREATE TABLE younger () INHERITS (older);"
                   "CREATE TABLE ruled (name text); CREATE RULE quiet AS ON UPDATE TO ruled DO INSTEAD NOTHING;"
                   "CREATE TABLE hidden (name text); ALTER TABLE hidden ENABLE ROW LEVEL SECURITY;"
                   "CREATE TABLE sorted (name text, _sort_name bytea);"
                   "CREATE TABLE made (name text, total bigint, full_name text GENERATED ALWAYS AS (name || '!') STORED);"),
              "");
    const std::string csv = folder.write("towns.csv", "name\nLund\n");
    ASSERT_EQ(runArgs({"import", csv, conninfo, "towns", "--key", "name"}).status, 0);
    const std::string before = dump();
    struct Case {
        std::string table;
        std::vector<std::string> more;
        std::string says;
    };
    const std::vector<Case> cases{
        {"grown", {"--key", "name"}, "it is a view, not a table"},
        {"frozen", {"--key", "name"}, "it is a materialized view"},
        {"parts", {"--key", "name"}, "it is a partitioned table"},
        {"older", {"--key", "name"}, "it has inheritance children or parents"},
        {"younger", {"--key", "name"}, "it has inheritance children or parents"},
        {"ruled", {"--key", "name"}, "it has rules (CREATE RULE)"},
        {"hidden", {"--key", "name"}, "it has row security"},
        {"sorted", {"--key", "name"}, "it has a column _sort_name already, of a name the adoption would add"},
        {"towns", {"--key", "name"}, "has a _record column: it was made by lookup-sim import"},
        {"_lookupfield_counts", {"--key", "records"}, "TABLE: wants a name"},
        {"made", {"--key", "total"},
         "a key on total: the column is no field a form can read (bigint: a field is text, varchar or char, integer "
         "or double precision)"},
        {"made", {"--key", "nick"}, "a key on nick: the table has no such column"},
        {"made", {"--key", "full_name"}, "a key on full_name: it is a generated column"},
        {"made", {"--key", "name", "--type", "nick:string:4"}, "it has no field nick"},
        {"customers", {"--key", "name", "--type", "born:string:4"}, "field born is a long"},
        {"nowhere", {"--key", "name"}, "table nowhere does not exist"},
        {"customers\"; DROP TABLE customers; --", {"--key", "name"}, "TABLE: wants a name"},
        {"customers", {"--key", "Odd Name"}, "a key on Odd Name: the column is no field a form can read (a name a "
                                             "scenario cannot write)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"adopt", conninfo, c.table};
        args.insert(args.end(), c.more.begin(), c.more.end());
        Outcome refused = runArgs(args);
        EXPECT_EQ(refused.status, 2) << c.table << ": " << refused.out;
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << c.table << ": " << refused.err;
        EXPECT_EQ(refused.out, "") << c.table;
    }
    EXPECT_EQ(dump(), before);
    // A UTF-8 table wants a database that holds its texts as UTF-8.
    ASSERT_EQ(psql("DROP DATABASE IF EXISTS adopt_bytes; CREATE DATABASE adopt_bytes ENCODING 'SQL_ASCII' TEMPLATE "
                   "template0;"),
              "");
    ASSERT_EQ(shell("psql -X -q -d adopt_bytes -c 'CREATE TABLE names (name text)'").status, 0);
    Outcome bytes = runArgs({"adopt", "dbname=adopt_bytes", "names", "--key", "name", "--charset", "utf-8"});
    EXPECT_EQ(bytes.status, 2);
    EXPECT_NE(bytes.err.find("a UTF-8 table needs a database whose encoding is UTF8; this one is SQL_ASCII"),
              std::string::npos)
        << bytes.err;
    shell("psql -X -q -c 'DROP DATABASE adopt_bytes'");
}

// describe, a form and the store's own describe over a table neither
// imported nor adopted say so and give the command, never with a password.
TEST_F(PostgresAdopt, ATableNotAdoptedSaysSoAndGivesTheCommand) {
    // The connection string as libpq reads it, then in a shell's quotes.
    const std::string location = "dbname=" + database + " options='-csearch_path=" + schema + "'";
    const std::string advice = "table customers on " + location +
                               " is not one a form reads (neither made by lookup-sim import nor adopted); to read it "
                               "in place, adopt it: lookup-sim adopt 'dbname=" + database + " options='\\''-csearch_path=" +
                               schema + "'\\''' customers --key FIELD[:nocase]...";
    Outcome described = runArgs({"describe", conninfo, "customers"});
    EXPECT_EQ(described.status, 2);
    EXPECT_EQ(described.err, "lookup-sim describe: " + advice + "\n");
    Outcome form = run(declared(), "");
    EXPECT_EQ(form.status, 2);
    EXPECT_NE(form.err.find(":1: " + advice), std::string::npos) << form.err;
    // What a program that gives a password (the server here takes none) is
    // told holds the command without it.
    const standin::StoreKind* store = standin::findStore("postgres");
    ASSERT_NE(store, nullptr);
    try {
        store->describe(conninfo + " password=hunter2", "customers");
        ADD_FAILURE() << "described";
    } catch (const std::exception& e) {
        const std::string said = e.what();
        EXPECT_EQ(said.find("hunter2"), std::string::npos) << said;
        EXPECT_NE(said.find(advice), std::string::npos) << said;
    }
    // Adopted, the same form opens.
    ASSERT_EQ(adopt({"--key", "name:nocase"}).status, 0);
    EXPECT_EQ(run(declared(), "type \"\xe4\"\nshow text 1\n").out, "text 1 \"\\xc4ngelholm\"\n");
}

}  // namespace
}  // namespace sim
