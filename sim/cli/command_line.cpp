/*
 * Turns the words of a command line into a call of one of five commands and returns its exit
 * status. The describe functions tell CLI11 which options each command takes and bind them to one
 * shared Words object, which parsing fills. Checks refuse a bad word during parsing, and
 * runCommandLine then parses the accepted words again into the typed values the commands take.
 * Normal output and help go to out; usage errors go to err with the usage line of the command
 * concerned. The Words object has to outlive the parse, because CLI11 writes through references
 * into it.
 */
#include "sim/cli/command_line.h"

#include "standin/values/charset.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>

#include "exports/lookup.h"
#include "front/terminal/demo.h"
#include "sim/form/replay.h"
#include "sim/cli/run_command.h"
#include "sim/cli/store_words.h"
#include "sim/import/adopt_command.h"
#include "sim/import/describe_command.h"
#include "sim/import/import_command.h"
#include "sim/import/import_plan.h"
#include "engine/csv_loader.h"
#include "sim/scenario/scenario_words.h"

namespace sim {
namespace {

// Exit statuses settled in this code. Status 1 is left out on purpose: the help of run gives it to
// a failed expect, so a usage error must not return it.
constexpr int kDone = 0;
constexpr int kError = 2;

// Only the error messages use this list. It is not derived from the add_subcommand calls in
// runCommandLine, so a new command has to be added in both places.
constexpr const char* kCommands = "run, demo, import, describe, adopt";

// Also handed to CLI11's formatter as its column width, so that the wrapping done here and the
// indentation done there agree.
constexpr size_t kHelpColumn = 24;   // where an option's description starts
constexpr size_t kHelpWidth = 80;

// Breaks a description into lines that end before column 80 once indented
// to `indent` (CLI11 indents the lines of an option's description itself).
std::string wrapped(const std::string& text, size_t indent = kHelpColumn) {
    // With the default indent this is 80 - 1 - 24 = 55 characters a line; a footer, wrapped with
    // indent 0, gets 79.
    const size_t width = kHelpWidth - 1 - indent;
    std::string lines, line;
    size_t at = 0;
    while (at < text.size()) {
        // For the last word find returns npos, and min brings it down to the text's size. Without
        // that, blank + 1 below would wrap round to 0 and the loop would start over.
        const size_t blank = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, blank - at);
        // The + 1 counts the blank that would join the word to the line. A word longer than the
        // width still goes out whole, on a line of its own; testing for an empty line first avoids
        // a blank line before it.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines += line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        // After the last word this is one past the size, which ends the loop.
        at = blank + 1;
    }
    // The last line gets no newline, and an empty text gives an empty result.
    return lines + line;
}

// A check for CLI11 made of a parse function that throws
// std::invalid_argument saying what it wants.
template <class Parse>
CLI::Validator checkedBy(Parse parse) {
    // CLI11 reads an empty string from a validator as acceptance and any other text as the reason
    // for refusal. What parse returns is thrown away, so runCommandLine has to parse the word
    // again to get its value. An exception of another type than std::invalid_argument is not
    // turned into a message and leaves the parse.
    return CLI::Validator(
        [parse](std::string& word) -> std::string {
            try {
                parse(word);
                return {};
            } catch (const std::invalid_argument& e) {
                return e.what();
            }
        },
        "");
}

// A table's name, as import and describe take it.
void tableNamed(const std::string& word) {
    // The message ends with the refused word, so the user sees which argument was meant.
    if (!isName(word)) throw std::invalid_argument("wants a name (letters, digits, _), got " + word);
}

// What the commands read from the command line.
struct Words {
    // The initial values are what a command gets when the option is absent. The default_str texts
    // below only feed the help, so a default has to be changed in both places.
    std::string store = "memory";
    std::string charset = "windows-1252";
    // Shared by import and adopt, as are keys and types. That works because exactly one command is
    // accepted per call. It is kept apart from charset, which run and demo use for scenarios.
    std::string importCharset = "windows-1252";
    std::string encoding = "utf-8";
    std::vector<std::string> files;
    std::string demoFile;
    ImportArgs import;
    std::vector<std::string> keys;
    std::vector<std::string> types;
    std::string describedDatabase;
    std::string describedTable;
    AdoptArgs adopt;
};

// One value for each occurrence of the option, which may be repeated: the
// words after it are the command's own again.
CLI::Option* repeatable(CLI::Option* option) {
    // An option bound to a vector would otherwise go on taking the words after its value. With
    // this, in `--key NAME --key CITY data.csv` the keys are NAME and CITY, and data.csv is left
    // for the positional argument. TakeAll keeps every occurrence instead of refusing the second.
    return option->expected(1)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// The character set of a scenario without a `charset` line.
void addCharsetOption(CLI::App& command, Words& words) {
    command.add_option("--charset", words.charset,
                       wrapped("The character set of a scenario that declares none: windows-1252 (the form "
                               "runtime's own) or utf-8"))
        ->type_name("CHARSET")
        ->default_str("windows-1252")
        ->check(checkedBy([](const std::string& word) {
            // Refusing unknown names here is what lets runCommandLine dereference charsetNamed's
            // result without a test.
            if (!standin::charsetNamed(word)) throw std::invalid_argument("expected utf-8 or windows-1252, got " + word);
        }));
}

void describeRun(CLI::App& run, Words& words) {
    run.add_option("--store", words.store,
                   wrapped(std::string("Where the files declared with a plain `file NAME` keep their records: ") +
                           storeChoiceWords() + " (a database or schema made for each scenario, gone after it)"))
        ->type_name("STORE")
        ->default_str("memory")
        ->check(checkedBy([](const std::string& word) {
            // The same lookup is repeated and dereferenced once parsing is over, so a word it does
            // not know must not get past this check.
            if (!runStoreNamed(word)) {
                throw std::invalid_argument(word + " is no store; STORE is " + storeChoiceWords());
            }
        }));
    addCharsetOption(run, words);
    run.add_option("FILE", words.files, "Scenario files, each replayed in turn with a fresh form")
        ->required()
        ->type_name("");
    // A footer starts at the left margin, hence the indent of 0 instead of the option column.
    run.footer(wrapped("Prints what each `show` shows and each failed `expect`; a file with `expect` lines "
                       "ends with \"N passed, M failed\". Exit status: 0 when every expect held, 1 when one "
                       "failed, 2 on an error (which stops the run).",
                       0));
}

void describeDemo(CLI::App& demo, Words& words) {
    addCharsetOption(demo, words);
    demo.add_option("FILE", words.demoFile, wrapped("The scenario whose form is shown; its own actions run first"))
        ->required()
        ->type_name("");
    demo.footer(wrapped("Keys: Tab, Shift+Tab, Alt+Down (pick list), F2 (library state), F10 or Ctrl+Q (quit).", 0));
}

void describeImport(CLI::App& import, Words& words) {
    // Words that need no conversion, such as the paths and flags, are bound straight into the
    // command's arguments. Keys, types, charset and encoding go into strings first and are
    // converted after the parse.
    ImportArgs& args = words.import;
    import.add_option("CSV", args.csv, "A CSV file whose first row names the fields")->required()->type_name("");
    import.add_option("DB", args.database,
                      wrapped("A SQLite database file (made if missing), or a PostgreSQL connection string "
                              "(keyword=value or postgresql:// URI; never a password)"))
        ->required()
        ->type_name("");
    import.add_option("TABLE", args.table, "The table to make: a name (letters, digits, _)")
        ->required()
        ->type_name("")
        ->check(checkedBy(tableNamed));
    // required() makes at least one key a condition of import; adopt declares the same option
    // without it.
    repeatable(import.add_option("--key", words.keys, wrapped("An index on FIELD, letter case ignored with :nocase; one --key for each key")))
        ->type_name("FIELD[:nocase]")
        ->required()
        ->check(checkedBy(importKeyNamed));
    repeatable(import.add_option("--type", words.types,
                                 wrapped("FIELD's type: long, real or string:N (N 1..65535); a field without one "
                                         "is a string as wide as its longest value")))
        ->type_name("FIELD:TYPE")
        ->check(checkedBy(importTypeNamed));
    import.add_option("--charset", words.importCharset,
                      wrapped("The table's character set: windows-1252 (the form runtime's own) or utf-8 (nothing "
                              "lost; a form reads it with `charset utf-8`)"))
        ->type_name("CHARSET")
        ->default_str("windows-1252")
        ->check(checkedBy([](const std::string& word) {
            if (!standin::charsetNamed(word)) throw std::invalid_argument("expected utf-8 or windows-1252, got " + word);
        }));
    import.add_option("--encoding", words.encoding,
                      wrapped("The CSV file's own character set: utf-8, windows-1252 or latin1"))
        ->type_name("ENCODING")
        ->default_str("utf-8")
        ->check(checkedBy([](const std::string& word) {
            // As with the character sets, a name that passes here can be dereferenced later when
            // the import arguments are filled in.
            if (!engine::csvEncodingNamed(word)) {
                throw std::invalid_argument("expected utf-8, windows-1252 or latin1, got " + word);
            }
        }));
    import.add_flag("--replace", args.replace, "Replace a table of that name (else it is refused)");
    import.add_flag("--lossy", args.lossy,
                    wrapped("Take values their field's type cannot hold (a number field's text that is no number, "
                            "a fraction or too large a number for a long, a text longer than its string:N), each "
                            "stored as near as it can be, with a warning; else such a value is an error and "
                            "nothing is made"));
    import.add_flag("--strict", args.strict,
                    wrapped("Refuse the input when a value cannot be stored as written (a character without a "
                            "Windows-1252 byte, a text longer than its field, a number field's text that is "
                            "no number); else each such value is a warning"));
    import.footer(wrapped("The import runs in one transaction: when it fails or is interrupted the database "
                          "is as it was. Then it prints the file, field and key lines a scenario declares the "
                          "table's keyed file with. Exit status: 0 done, 2 an error.",
                          0));
}

void describeDescribe(CLI::App& describe, Words& words) {
    // Both arguments stay plain strings: describe has no options to convert, and runCommandLine
    // passes them on as they are.
    describe.add_option("DB", words.describedDatabase, wrapped("A SQLite database file, or a PostgreSQL connection string"))
        ->required()
        ->type_name("");
    describe.add_option("TABLE", words.describedTable, "The table, made by lookup-sim import")
        ->required()
        ->type_name("")
        ->check(checkedBy(tableNamed));
    describe.footer(wrapped("Prints the file, field and key lines a scenario declares the table's keyed file with "
                            "(as import prints them for the table it made). Exit status: 0 done, 2 an error.",
                            0));
}

void describeAdopt(CLI::App& adopt, Words& words) {
    AdoptArgs& args = words.adopt;
    adopt.add_option("DB", args.database, wrapped("A SQLite database file, or a PostgreSQL connection string"))
        ->required()
        ->type_name("");
    adopt.add_option("TABLE", args.table, "The application's table: a name (letters, digits, _)")
        ->required()
        ->type_name("")
        ->check(checkedBy(tableNamed));
    // Not required here, so keys may stay empty and adopt is then called with no key at all.
    repeatable(adopt.add_option("--key", words.keys,
                                wrapped("An index on FIELD (a column), letter case ignored with :nocase; one --key "
                                        "for each key")))
        ->type_name("FIELD[:nocase]")
        ->check(checkedBy(importKeyNamed));
    repeatable(adopt.add_option("--type", words.types,
                                wrapped("A text column's width as a field, string:N (N 1..65535); else as wide as "
                                        "its longest value")))
        ->type_name("FIELD:string:N")
        ->check(checkedBy(importTypeNamed));
    // The flags go directly into the adopt arguments; nothing here rules out giving --remove
    // together with keys or types, so that combination reaches runAdopt.
    adopt.add_flag("--remove", args.remove, wrapped("Take away everything adopt added; the table is as it was"));
    adopt.add_flag("--keep-journal-mode", args.keepJournalMode,
                   wrapped("Leave a SQLite database in its rollback journal (for one on a network share, or read by "
                           "programs that cannot write its folder); else it goes into the write-ahead log, as an "
                           "import's does, and --remove puts the journal back"));
    adopt.add_option("--charset", words.importCharset,
                     wrapped("The character set the table's texts are read in: windows-1252 (the form runtime's "
                             "own) or utf-8 (a form reads it with `charset utf-8`; the Qt library's default)"))
        ->type_name("CHARSET")
        ->default_str("windows-1252")
        ->check(checkedBy([](const std::string& word) {
            if (!standin::charsetNamed(word)) throw std::invalid_argument("expected utf-8 or windows-1252, got " + word);
        }));
    adopt.footer(wrapped("Adds to the table itself, in one transaction, what a form reads it by and what keeps "
                         "that current as the application writes (record numbers, sort keys, their indexes and "
                         "triggers, the fields and count tables), copying no row; prints what it added, as "
                         "comment lines, then the lines a scenario declares the table's file with. A table it "
                         "cannot adopt is refused before anything changes; adopting it again changes nothing. "
                         "Exit status: 0 done, 2 an error.",
                         0));
}

// The usage line and the pointer to the command's help, after an error.
std::string usageOf(const CLI::App& app) {
    // CLI11 knows a command only by its own word, so the program's name is put before it:
    // "lookup-sim run". The top-level app has no parent and already bears the full name.
    const std::string name = app.get_parent() != nullptr ? "lookup-sim " + app.get_name() : app.get_name();
    // make_usage belongs to CLI::Formatter and not to the base type get_formatter returns, hence
    // the cast. With a formatter of another kind the usage is left empty and the error message
    // still appears.
    const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(app.get_formatter());
    std::string usage = formatter != nullptr ? formatter->make_usage(&app, name) : "";
    // Drops leading newlines so that the usage follows directly on the error line. On an empty
    // text find_first_not_of gives npos, and the erase leaves it empty.
    usage.erase(0, usage.find_first_not_of('\n'));
    return usage;
}

// `demo FILE`: everything wrong with the scenario is reported before the
// terminal is touched; then its form in the terminal.
int runDemoOf(const std::string& path, standin::Charset charset, std::ostream& err) {
    // Declared outside the try block because the session has to live on while the terminal shows
    // it. The handler covers only the building of the form, not runDemo.
    std::unique_ptr<engine::Session> session;
    try {
        session = startSession(path, "lookup-sim", err, {}, charset);
    } catch (const std::bad_alloc&) {
        err << "lookup-sim demo: out of memory while building the form of " << path << '\n';
        return kError;
    }
    // No message is written here: startSession was handed err to report on.
    if (!session) return kError;
    return front::terminal::runDemo(*session, err);
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Declared before app, so it is destroyed after it: the options hold references into this
    // object.
    Words words;
    CLI::App app(wrapped("Replays scenarios of forms with lookup fields, shows their form in the terminal, and "
                         "makes the database tables their keyed files read.",
                         0),
                 "lookup-sim");
    // Guards against a null version, from which a std::string must not be built; the line then
    // ends after "lookupfield ".
    const char* version = LookupVersion();
    const std::string versionLine = std::string("lookupfield ") + (version != nullptr ? version : "");
    app.set_version_flag("--version", versionLine, "Print the library's version and exit");
    // Exactly one command: with none, or with a second one, the parse fails. The chain of parsed()
    // tests at the end relies on this.
    app.require_subcommand(1);
    // CLI11 lets a subcommand share its parent's formatter, so the column width and labels set
    // here hold for each command's help too.
    app.get_formatter()->column_width(kHelpColumn);
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.get_formatter()->label("Subcommands", "Commands");
    app.get_formatter()->label("Positionals", "Arguments");
    app.get_formatter()->label("REQUIRED", "(required)");
    app.footer("Each command has its own --help: lookup-sim run --help.");

    CLI::App* run = app.add_subcommand("run", "Replay scenarios and print what their form shows");
    describeRun(*run, words);
    CLI::App* demo = app.add_subcommand("demo", "Show a scenario's form in the terminal, to use it");
    describeDemo(*demo, words);
    CLI::App* import = app.add_subcommand("import", "Make a SQLite or PostgreSQL table from a CSV file");
    describeImport(*import, words);
    CLI::App* describe = app.add_subcommand("describe", "Print the lines a scenario declares a table's file with");
    describeDescribe(*describe, words);
    CLI::App* adopt = app.add_subcommand("adopt", "Let forms read an application's own table, in place");
    describeAdopt(*adopt, words);
    // Each command answers --version too, before it asks for its arguments.
    for (CLI::App* command : {run, demo, import, describe, adopt}) {
        // A version flag is not inherited from the parent app, so each command needs its own.
        command->set_version_flag("--version", versionLine, "Print the library's version and exit");
        command->group("Commands");
    }

    // A first word that is no option must name a command.
    const auto named = [&](const CLI::App* command) { return command->get_name() == args[0]; };
    // Tested before the parse so that a misspelt command, say `runn a.txt`, is named as such
    // instead of getting CLI11's general message. The empty test has to come first because both
    // other conditions read args[0]. Given a filter, get_subcommands searches the declared
    // commands, not the parsed ones.
    if (!args.empty() && !args[0].starts_with("-") && app.get_subcommands(named).empty()) {
        err << "lookup-sim: unknown command " << args[0] << " (the commands: " << kCommands << ")\n"
            << usageOf(app) << "Run 'lookup-sim --help' for more.\n";
        return kError;
    }
    try {
        // `run a.txt` is handed over as a.txt, run.
        std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them from the back
        // Help and version requests arrive as exceptions derived from ParseError, so their
        // handlers have to stand before the general one, or they would be reported as errors with
        // status 2.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // Called on the top-level app, but CLI11 passes it on to the command already parsed, so
        // `lookup-sim run --help` prints the help of run.
        out << app.help();
        return kDone;
    } catch (const CLI::CallForVersion& e) {
        out << e.what() << '\n';
        return kDone;
    } catch (const CLI::ParseError& e) {
        // Without a filter this gives the commands the parse had reached when it failed. The first
        // one decides whose name and usage are shown; if there is none, the program's own are.
        const std::vector<CLI::App*> chosen = app.get_subcommands();
        const CLI::App& failed = chosen.empty() ? app : *chosen.front();
        const std::string name = chosen.empty() ? "lookup-sim" : "lookup-sim " + failed.get_name();
        if (chosen.empty() && args.empty()) {
            err << "lookup-sim: a command is wanted: " << kCommands << '\n';
        } else if (chosen.empty()) {  // an option before any command
            // args[0] exists here, since the empty command line was dealt with above.
            err << "lookup-sim: " << args[0] << " is no option of lookup-sim itself; a command comes first: "
                << kCommands << '\n';
        } else {
            err << name << ": " << e.what() << '\n';
        }
        err << usageOf(failed) << "Run '" << name << " --help' for more.\n";
        return kError;
    }

    // The option's check has refused unknown names. Only run and demo use this value; for the
    // other commands it is just the default.
    const standin::Charset charset = *standin::charsetNamed(words.charset);
    if (demo->parsed()) return runDemoOf(words.demoFile, charset, err);
    if (describe->parsed()) return runDescribe(words.describedDatabase, words.describedTable, out, err);
    if (adopt->parsed()) {
        // The check already accepted each word but dropped the parsed result, so the same function
        // runs once more to get it. Order and duplicates are kept as typed.
        for (const std::string& key : words.keys) words.adopt.keys.push_back(importKeyNamed(key));
        for (const std::string& type : words.types) words.adopt.types.push_back(importTypeNamed(type));
        words.adopt.charset = *standin::charsetNamed(words.importCharset);
        return runAdopt(words.adopt, out, err);
    }
    if (import->parsed()) {
        for (const std::string& key : words.keys) words.import.keys.push_back(importKeyNamed(key));
        for (const std::string& type : words.types) words.import.types.push_back(importTypeNamed(type));
        // Taken from importCharset, not from the charset converted above, which belongs to
        // scenarios.
        words.import.charset = *standin::charsetNamed(words.importCharset);
        words.import.encoding = *engine::csvEncodingNamed(words.encoding);
        return runImport(words.import, out, err);
    }
    // Only run is left at this point, since the other four commands have returned and the parse
    // insisted on one.
    const standin::StoreName store = *runStoreNamed(words.store);
    // Asks the store kind about the location before any scenario starts, so a problem it names
    // ends the run with status 2 and no file replayed.
    if (auto wrong = standin::writingOf(*store.kind).scratchProblem(store.location)) {
        err << "lookup-sim run: --store " << store.kind->scheme() << "=: " << *wrong << '\n';
        return kError;
    }
    // Its result becomes the exit status, which is how a failed expect can give the status 1 that
    // the help of run promises.
    return runScenarioFiles(words.files, store, out, err, charset);
}

}  // namespace sim
