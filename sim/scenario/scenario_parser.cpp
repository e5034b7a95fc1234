/*
 * Turns the text of a scenario into a Scenario in one pass from top to bottom. Each line that is
 * neither blank nor a comment is split into words and handed to the handler of its first word,
 * which reads its arguments through Args. Names and control numbers are entered in two maps as
 * they are declared, so a line can refer only to what stands above it. Helpers throw a LineError
 * holding just the message; parse adds the path and line, and the first such error ends the
 * reading.
 */
#include "sim/scenario/scenario_parser.h"

#include <filesystem>

#include "sim/scenario/parser_state.h"
#include "sim/scenario/scenario_error.h"
#include "engine/text_quoting.h"

namespace sim {
namespace parsing {
namespace {

// The result is a view into `text`, so it lives no longer than that. Text of nothing but blanks
// gives an empty view, which parse relies on to skip such lines.
std::string_view trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

const char* kindName(NameEntry::Kind kind) {
    switch (kind) {
        case NameEntry::Kind::File: return "a file";
        case NameEntry::Kind::Field: return "a field";
        case NameEntry::Kind::Key: return "a key";
        case NameEntry::Kind::Variable: return "a variable";
    }
    // Reached only by a value outside the enumeration, as the switch covers each kind.
    return "";
}

const char* kindName(standin::ControlKind kind) {
    return kind == standin::ControlKind::Entry ? "an entry" : "a button";
}

}  // namespace

// --- Args ----------------------------------------------------------------------

Args::Args(const std::vector<Word>& words, std::string usage, size_t fewest, size_t most)
    : words_(words), usage_(std::move(usage)) {
    // words must hold at least the command, or the subtraction would wrap round to a huge count.
    // parse ensures that by skipping blank lines. `call 1 2` has three words and so a count of 2.
    size_t count = words_.size() - 1;
    if (count < fewest || count > most) usageError();
}

// The reference points into the caller's vector, which Args does not copy, so that vector has to
// outlive both the Args and the words taken from it.
const Word& Args::next() {
    if (pos_ >= words_.size()) usageError();
    return words_[pos_++];
}

std::vector<Word> Args::rest() {
    std::vector<Word> left(words_.begin() + static_cast<std::ptrdiff_t>(pos_), words_.end());
    // Marks the words as taken, so a later done() passes and a later next() gives the usage.
    pos_ = words_.size();
    return left;
}

void Args::done() const {
    if (more()) usageError();
}

void Args::usageError() const { throw LineError("usage: " + usage_); }

// --- argument kinds --------------------------------------------------------------

std::string shownWord(const Word& word) { return word.quoted ? engine::quoteText(word.text) : word.text; }

// Only a bare `-` means omitted; the quoted text "-" is an ordinary text of one character.
bool isOmitted(const Word& word) { return !word.quoted && word.text == "-"; }

// The caller's range must fit the type it casts to, as the casts after this call rely on it. A
// number too large for int64_t fails in parseNumber and is reported as not a number; one that
// parses but lies outside the range gets the message with the limits, such as "C must be 1..32767,
// got 0".
int64_t numberArg(const Word& word, const char* role, int64_t lowest, int64_t highest) {
    if (isOmitted(word)) throw LineError(std::string(role) + " may not be omitted");
    auto number = word.quoted ? std::nullopt : parseNumber(word.text);
    if (!number) throw LineError(std::string(role) + " must be a number, got " + shownWord(word));
    if (*number < lowest || *number > highest) {
        throw LineError(std::string(role) + " must be " + std::to_string(lowest) + ".." +
                        std::to_string(highest) + ", got " + word.text);
    }
    return *number;
}

std::string textArg(const Word& word, const char* role) {
    if (isOmitted(word)) throw LineError(std::string(role) + " may not be omitted");
    // A bare word is refused rather than taken as text, so a forgotten pair of quotes is reported
    // at once.
    if (!word.quoted) throw LineError(std::string(role) + " must be a quoted text, got " + word.text);
    return word.text;
}

Literal literalArg(const Word& word, const char* role) {
    // The quotes decide the kind: "12" is a text and 12 is a number. The flag tells a reader which
    // of the two other members counts.
    if (word.quoted) return Literal{true, word.text, 0};
    auto number = parseNumber(word.text);
    if (!number) throw LineError(std::string(role) + " must be a quoted text or a number, got " + word.text);
    return Literal{false, {}, *number};
}

// --- the parser ----------------------------------------------------------------------

ScenarioParser::ScenarioParser(std::string path)
    : path_(std::move(path)), folder_(std::filesystem::path(path_).parent_path().string()) {
    // The initializers above depend on path_ being declared before folder_: `path` has been moved
    // from by the time the folder is worked out, so that is taken from path_.
    scenario_.path = path_;
}

// Meant to be called once per parser: the line count, names and controls are not reset, and the
// finished scenario is moved out at the end. Empty content gives a scenario without steps.
Scenario ScenarioParser::parse(std::string_view content) {
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        // The last line may lack a line feed. It then ends at the end of the content, and start
        // becomes one more than the size, which ends the loop.
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines and comments are skipped, so the numbers in messages match
        // the lines of the file.
        ++line_;
        // Files written on Windows end their lines with CR LF.
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Has to follow the removal of the CR: trimmed knows only spaces and tabs, so blanks
        // before a CR would otherwise stay.
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        // A view into content, kept for `expect`, whose report needs the line as written and not
        // as split words.
        currentLineText_ = line;
        try {
            parseLine(splitWords(line));
        } catch (const WordError& e) {
            throw ScenarioError(path_, line_, e.what());
        } catch (const LineError& e) {
            // LineError here is the parser's own class, not the engine's class of that name behind
            // ScenarioError. A ScenarioError thrown by a handler therefore passes through with its
            // own file and line.
            throw ScenarioError(path_, line_, e.what());
        }
    }
    return std::move(scenario_);
}

void ScenarioParser::parseLine(const std::vector<Word>& words) {
    using Handler = void (ScenarioParser::*)(const std::vector<Word>&);
    // Built once, on the first call. `click`, `dblclick` and `expect` are missing because their
    // handlers take a further argument and do not fit the Handler type; they are dispatched by
    // hand below.
    static const std::map<std::string, Handler, std::less<>> kHandlers = {
        {"charset", &ScenarioParser::charsetLine},
        {"file", &ScenarioParser::fileLine},
        {"field", &ScenarioParser::fieldLine},
        {"key", &ScenarioParser::keyLine},
        {"record", &ScenarioParser::recordLine},
        {"load", &ScenarioParser::loadLine},
        {"var", &ScenarioParser::varLine},
        {"entry", &ScenarioParser::entryLine},
        {"button", &ScenarioParser::buttonLine},
        {"lookupfield", &ScenarioParser::lookupFieldLine},
        {"lookupbutton", &ScenarioParser::lookupButtonLine},
        {"caption", &ScenarioParser::captionLine},
        {"hidebutton", &ScenarioParser::hideButtonLine},
        {"init", &ScenarioParser::initLine},
        {"focus", &ScenarioParser::focusLine},
        {"type", &ScenarioParser::typeLine},
        {"press", &ScenarioParser::pressLine},
        {"accept", &ScenarioParser::acceptLine},
        {"screen", &ScenarioParser::screenLine},
        {"call", &ScenarioParser::callLine},
        {"set", &ScenarioParser::setLine},
        {"answer", &ScenarioParser::answerLine},
        {"show", &ScenarioParser::showLine},
    };
    const Word& command = words.front();
    // `#` starts a comment only as a line's first word; after a command it
    // would be taken as an argument and give a puzzling usage message.
    for (size_t i = 1; i < words.size(); ++i) {
        // Only bare words count, so `type "#1"` is fine. The check runs before the dispatch and so
        // holds for `expect` lines as well.
        if (!words[i].quoted && words[i].text.starts_with('#')) {
            throw LineError("comments stand on lines of their own");
        }
    }
    if (!command.quoted) {
        if (command.text == "click" || command.text == "dblclick") {
            return clickLine(words, command.text == "dblclick");
        }
        if (command.text == "expect") {
            // The line is trimmed and its command is a bare word, so the command's text is exactly
            // how the line begins. From `expect  focus` the first six characters are cut, and
            // trimming leaves `focus`.
            return expectLine(words, trimmed(currentLineText_.substr(command.text.size())));
        }
        auto handler = kHandlers.find(command.text);
        if (handler != kHandlers.end()) return (this->*handler->second)(words);
    }
    throw LineError("unknown command " + shownWord(command));
}

// --- names and controls ------------------------------------------------------------

void ScenarioParser::declare(const Word& word, NameEntry entry) {
    // Files, fields, keys and variables share one set of names, so a field cannot be called what a
    // file or another file's field is called. That is why a field can be named later without its
    // file.
    if (word.quoted || !isName(word.text)) throw LineError(shownWord(word) + " is not a name");
    entry.line = line_;
    // emplace leaves an existing entry alone and returns it, which is how the message can tell
    // where and as what the name was first declared.
    auto [found, added] = names_.emplace(word.text, entry);
    if (!added) {
        throw LineError(word.text + " is already declared on line " + std::to_string(found->second.line) + " (" +
                        described(found->second) + ")");
    }
}

std::string ScenarioParser::described(const NameEntry& entry) const {
    switch (entry.kind) {
        // entry.file must already be an index into scenario_.files for fields and keys.
        case NameEntry::Kind::Field: return "a field of file " + scenario_.files[entry.file].name;
        case NameEntry::Kind::Key: return "a key of file " + scenario_.files[entry.file].name;
        default: return kindName(entry.kind);
    }
}

// The returned reference stays good while further names are declared, since inserting into a
// std::map does not move its entries.
const NameEntry& ScenarioParser::lookUp(const Word& word, const char* role) {
    if (isOmitted(word)) throw LineError(std::string(role) + " may not be omitted");
    if (word.quoted || !isName(word.text)) throw LineError("expected a name, got " + shownWord(word));
    auto found = names_.find(word.text);
    if (found == names_.end()) throw LineError(word.text + " is not declared");
    return found->second;
}

ValueRef ScenarioParser::valueRef(const Word& word, const char* role) {
    const NameEntry& entry = lookUp(word, role);
    // A variable's index counts among the variables and a field's within its file, so the 0 in the
    // file's place means nothing for a variable.
    if (entry.kind == NameEntry::Kind::Variable) return {ValueRef::Kind::Variable, 0, entry.index};
    if (entry.kind == NameEntry::Kind::Field) return {ValueRef::Kind::Field, entry.file, entry.index};
    throw LineError(std::string(role) + ": " + word.text + " is " + kindName(entry.kind) +
                    ", not a variable or field");
}

ValueRef ScenarioParser::optionalValueRef(const Word& word, const char* role) {
    // A bare `-` gives a default ValueRef; anything else must be a declared variable or field.
    return isOmitted(word) ? ValueRef{} : valueRef(word, role);
}

size_t ScenarioParser::fileRef(const Word& word, const char* role) {
    const NameEntry& entry = lookUp(word, role);
    if (entry.kind != NameEntry::Kind::File) {
        throw LineError(std::string(role) + ": " + word.text + " is " + kindName(entry.kind) +
                        ", not a file");
    }
    return entry.index;
}

ValueRef ScenarioParser::fieldOf(const Word& word, size_t file, const char* role) {
    const NameEntry& entry = lookUp(word, role);
    // The file is compared too, because the index means something only within its own file: field
    // 2 of one file is a different field from field 2 of another.
    if (entry.kind != NameEntry::Kind::Field || entry.file != file) {
        throw LineError(std::string(role) + ": " + word.text + " is not a field of file " +
                        scenario_.files[file].name);
    }
    return {ValueRef::Kind::Field, file, entry.index};
}

size_t ScenarioParser::keyOf(const Word& word, size_t file, const char* role) {
    const NameEntry& entry = lookUp(word, role);
    // As with fields, a key's index is good only together with its file.
    if (entry.kind != NameEntry::Kind::Key || entry.file != file) {
        throw LineError(std::string(role) + ": " + word.text + " is not a key of file " +
                        scenario_.files[file].name);
    }
    return entry.index;
}

// Takes two words for `string 20` and one for `long` or `real`, so the caller goes on reading from
// the right place either way.
DeclaredType ScenarioParser::declaredType(Args& args) {
    const Word& type = args.next();
    if (!type.quoted && type.text == "string") {
        return {standin::ValueType::String, static_cast<uint32_t>(numberArg(args.next(), "N", 1, 65535))};
    }
    if (!type.quoted && type.text == "long") return {standin::ValueType::Long, 0};
    if (!type.quoted && type.text == "real") return {standin::ValueType::Real, 0};
    throw LineError("expected string N, long or real, got " + shownWord(type));
}

int16_t ScenarioParser::newControl(const Word& word, standin::ControlKind kind) {
    // The range is exactly the positive int16_t values, so the cast keeps the number. Entries and
    // buttons are numbered together: an entry 5 rules out a button 5.
    auto number = static_cast<int16_t>(numberArg(word, "C", 1, 32767));
    auto [found, added] = controls_.emplace(number, DeclaredControl{kind, line_});
    if (!added) {
        throw LineError("control " + std::to_string(number) + " is already declared on line " +
                        std::to_string(found->second.line) + " (" + kindName(found->second.kind) + ")");
    }
    return number;
}

// Checks that the control stands above this line and, when a kind is given, that it is of that
// kind. With nullopt any declared control will do.
int16_t ScenarioParser::declaredControl(const Word& word, std::optional<standin::ControlKind> kind) {
    auto number = static_cast<int16_t>(numberArg(word, "C", 1, 32767));
    auto found = controls_.find(number);
    if (found == controls_.end()) throw LineError("no control " + std::to_string(number));
    if (kind && found->second.kind != *kind) {
        throw LineError("control " + std::to_string(number) + " is " + kindName(found->second.kind) +
                        ", not " + kindName(*kind));
    }
    return number;
}

// --- warnings ----------------------------------------------------------------------

void ScenarioParser::warn(const std::string& message) {
    // Uses the line being read, so a warning has to be raised while its own line is handled.
    scenario_.warnings.push_back(path_ + ":" + std::to_string(line_) + ": warning: " + message);
}

// The first and last checks only warn, and reading goes on; a name that the store refuses is an
// error. lookup's file and key indexes must already be resolved, as they are used here unchecked.
void ScenarioParser::checkLookupField(const LookupFieldDecl& lookup) {
    const FileDecl& file = scenario_.files[lookup.file];
    // The library stores FILETEXT as the file's name before it reopens the
    // file, and a file in memory opens only under its own name (a database
    // file may also be opened from another database's path).
    if (lookup.fileText && file.storage.store == nullptr) {
        std::string_view name = *lookup.fileText;
        // "ORDERS  " has its last non-blank at 5, so 6 characters remain. With nothing but blanks,
        // find_last_not_of gives npos, adding 1 wraps to 0, and the empty name draws no warning.
        name = name.substr(0, name.find_last_not_of(' ') + 1);
        if (!name.empty() && name != file.name) {
            warn("FILETEXT " + engine::quoteText(*lookup.fileText) + " is not the name of file " + file.name +
                 ": the file does not open under it, so every key misses (the name must match byte for "
                 "byte; only trailing blanks are dropped)");
        }
    }
    // A store may refuse what FILETEXT names at once (another database's
    // connection string with a password in it).
    if (lookup.fileText && file.storage.store != nullptr) {
        if (auto wrong = file.storage.store->otherNameProblem(*lookup.fileText)) throw LineError(*wrong);
    }
    const KeyDecl& key = file.keys[lookup.key];
    // Both are field indexes within the same file. If the key is on field 0 and KEYFIELD is field
    // 1, the typed text lands in 1 while the search reads 0.
    if (lookup.keyField.index != key.field) {
        warn("KEYFIELD " + file.fields[lookup.keyField.index].name + " is not the field of key " + key.name +
             " (" + file.fields[key.field].name + "): the typed text goes into " +
             file.fields[lookup.keyField.index].name + " but the file is searched by " +
             file.fields[key.field].name + ", so keys miss");
    }
}

size_t ScenarioParser::currentFile(const char* command) {
    // Lines that belong to a file rely on an earlier `file` line; the command's name goes into the
    // message.
    if (!currentFile_) throw LineError(std::string(command) + " before any file");
    return *currentFile_;
}

}  // namespace parsing

Scenario parseScenario(const std::string& path, std::string_view content, standin::Charset charset) {
    parsing::ScenarioParser parser(path);
    // Must come before parse, so that a `charset` line in the content can still replace the
    // default.
    parser.defaultCharset(charset);
    return parser.parse(content);
}

}  // namespace sim
