// The lines that describe the form: files and their fields, keys and
// records, host variables, controls, captions and the hidebutton calls.
#include <cstdint>
#include <filesystem>

#include "sim/scenario/parser_state.h"
#include "sim/scenario/store_words.h"
#include "engine/values.h"

namespace sim::parsing {
namespace {

// The bounds are int64_t so that one type holds both the negative int16_t values and the whole
// uint32_t range.
constexpr int64_t kInt16Lowest = INT16_MIN;
constexpr int64_t kInt16Highest = INT16_MAX;
constexpr int64_t kUint32Highest = UINT32_MAX;

// An omitted word stays distinct from a written 0: the first gives nullopt, the second an engaged
// 0. The bounds passed are those of the result type, which the narrowing cast relies on.
std::optional<uint32_t> optionsArg(const Word& word) {
    if (isOmitted(word)) return std::nullopt;
    return static_cast<uint32_t>(numberArg(word, "OPTIONS", 0, kUint32Highest));
}

// The role is the argument's name for messages, as lookupfield passes BUTTON here and lookupbutton
// passes ENTRY.
std::optional<int16_t> libraryControlArg(const Word& word, const char* role) {
    if (isOmitted(word)) return std::nullopt;
    return static_cast<int16_t>(numberArg(word, role, kInt16Lowest, kInt16Highest));
}

// The stores a `file` line may name: those whose tables outlive the
// process, as "sqlite or postgres".
std::string tableStoreWords() {
    std::vector<std::string> words;
    for (const std::string& scheme : standin::storeSchemes()) {
        // The result of findStore is used without a null check, which rests on each listed scheme
        // being one it finds.
        if (standin::findStore(scheme)->keepsTables()) words.push_back(scheme);
    }
    return joinedWithOr(words);
}

}  // namespace

void ScenarioParser::charsetLine(const std::vector<Word>& words) {
    Args args(words, "charset utf-8 | charset windows-1252", 1, 1);
    const Word& name = args.next();
    // A quoted word is text and not a keyword, so "utf-8" in quotes is refused like an unknown
    // name.
    const std::optional<standin::Charset> charset = name.quoted ? std::nullopt : standin::charsetNamed(name.text);
    if (!charset) throw LineError("expected utf-8 or windows-1252, got " + shownWord(name));
    // Every text the form holds is in it, the first file's records included.
    if (!scenario_.files.empty()) throw LineError("charset must come before the first file");
    // A second charset line is refused even if it names the same set. charsetLine_ is written only
    // after all checks have passed.
    if (charsetLine_) throw LineError("charset is already declared on line " + std::to_string(*charsetLine_));
    charsetLine_ = line_;
    scenario_.charset = *charset;
}

// With NAME alone the file has no store. With a store, its location must follow and TABLE may. The
// file is declared only after the words have been checked, so a refused line adds no file.
void ScenarioParser::fileLine(const std::vector<Word>& words) {
    Args args(words, "file NAME | file NAME sqlite PATH [TABLE] | file NAME postgres CONNINFO [TABLE]", 1, 4);
    const Word& name = args.next();
    FileDecl decl{name.text, line_, {}, {}, {}, {}};
    // The table is named after the file unless TABLE says otherwise: file people with a store uses
    // table people, and a last word clients makes it clients.
    decl.storage.table = name.text;
    if (args.more()) {
        const Word& kind = args.next();
        // A store that exists but does not keep its tables is refused with the same message as an
        // unknown word.
        const standin::StoreKind* store = kind.quoted ? nullptr : standin::findStore(kind.text);
        if (store == nullptr || !store->keepsTables()) {
            const std::string stores = tableStoreWords();
            if (stores.empty()) throw LineError("this build has no database store, got " + shownWord(kind));
            throw LineError("expected " + stores + ", got " + shownWord(kind));
        }
        const std::string written = textArg(args.next(), locationWord(store->scheme()).c_str());
        // The location is checked as written, before locationIn works it out against the
        // scenario's folder, so a message speaks of the user's own text.
        if (auto wrong = store->locationProblem(written)) throw LineError(*wrong);
        decl.storage.store = store;
        decl.storage.location = store->locationIn(folder_, written);
        if (args.more()) {
            const Word& table = args.next();
            if (!isOmitted(table)) {
                if (table.quoted || !isName(table.text)) throw LineError("TABLE must be a name, got " + shownWord(table));
                decl.storage.table = table.text;
            }
        }
    } else {
        args.done();
    }
    // The index is the current size because the file is pushed just below; the push must follow
    // with no other file added in between. currentFile_ takes the same index, and field, key,
    // record and load lines then belong to this file until the next file line.
    declare(name, {NameEntry::Kind::File, 0, scenario_.files.size()});
    currentFile_ = scenario_.files.size();
    scenario_.files.push_back(std::move(decl));
    // Runs parallel to scenario_.files, so each file added needs its entry here.
    fileHasRecords_.push_back(false);
}

void ScenarioParser::fieldLine(const std::vector<Word>& words) {
    Args args(words, "field NAME string N | field NAME long | field NAME real", 2, 3);
    size_t file = currentFile("field");
    FileDecl& decl = scenario_.files[file];
    // Records written so far were counted against the fields declared before them, and one more
    // field would leave them a value short.
    if (fileHasRecords_[file]) {
        throw LineError("a field of file " + decl.name + " may not follow its records");
    }
    const Word& name = args.next();
    DeclaredType declared = declaredType(args);
    args.done();
    declare(name, {NameEntry::Kind::Field, file, decl.fields.size()});
    decl.fields.push_back(FieldDecl{name.text, declared, line_});
}

void ScenarioParser::keyLine(const std::vector<Word>& words) {
    Args args(words, "key NAME FIELD [nocase]", 2, 3);
    size_t file = currentFile("key");
    const Word& name = args.next();
    // FIELD is looked up in the current file and kept as an index among its fields, so a key never
    // spans files.
    size_t field = fieldOf(args.next(), file, "FIELD").index;
    bool nocase = false;
    if (args.more()) {
        const Word& option = args.next();
        // The only option there is, and it must be unquoted.
        if (option.quoted || option.text != "nocase") {
            throw LineError("expected nocase, got " + shownWord(option));
        }
        nocase = true;
    }
    FileDecl& decl = scenario_.files[file];
    declare(name, {NameEntry::Kind::Key, file, decl.keys.size()});
    decl.keys.push_back(KeyDecl{name.text, field, nocase, line_});
}

// The grammar sets no limits on the number of values; the current file's fields do. A file with 3
// fields takes exactly 3 values, and a bare record line fits only a file with no fields yet.
void ScenarioParser::recordLine(const std::vector<Word>& words) {
    Args args(words, "record VALUE...", 0, SIZE_MAX);
    size_t file = currentFile("record");
    FileDecl& decl = scenario_.files[file];
    std::vector<Literal> record;
    while (args.more()) {
        record.push_back(literalArg(args.next(), "VALUE"));
    }
    if (record.size() != decl.fields.size()) {
        throw LineError("record has " + std::to_string(record.size()) + " values, file " + decl.name +
                        " has " + std::to_string(decl.fields.size()) + " fields");
    }
    // A RecordSource holds either the values of one record line or, from loadLine, a path. Both go
    // into the same list, which keeps the order of the lines.
    decl.records.push_back(RecordSource{line_, std::move(record), std::nullopt});
    fileHasRecords_[file] = true;
}

void ScenarioParser::loadLine(const std::vector<Word>& words) {
    Args args(words, "load PATH", 1, 1);
    size_t file = currentFile("load");
    std::string relative = textArg(args.next(), "PATH");
    // A relative path is taken from the scenario's folder, not the working directory; an absolute
    // one replaces the folder, as the path operator / does. The CSV file is not opened here.
    std::string path = (std::filesystem::path(folder_) / relative).string();
    scenario_.files[file].records.push_back(RecordSource{line_, {}, std::move(path)});
    // A load counts as records even before its file is read, so no field line may follow it.
    fileHasRecords_[file] = true;
}

void ScenarioParser::varLine(const std::vector<Word>& words) {
    Args args(words, "var NAME string N | var NAME long | var NAME real", 2, 3);
    const Word& name = args.next();
    DeclaredType declared = declaredType(args);
    args.done();
    // Variables belong to no file, so the file index in the entry is just 0.
    declare(name, {NameEntry::Kind::Variable, 0, scenario_.variables.size()});
    scenario_.variables.push_back(VariableDecl{name.text, declared});
}

void ScenarioParser::entryLine(const std::vector<Word>& words) {
    Args args(words, "entry C VAR", 2, 2);
    const Word& number = args.next();
    // VAR is resolved before the control number is taken, so a bad reference stops the line before
    // newControl runs.
    ValueRef variable = valueRef(args.next(), "VAR");
    ControlDecl control;
    control.number = newControl(number, standin::ControlKind::Entry);
    control.kind = standin::ControlKind::Entry;
    control.variable = variable;
    scenario_.controls.push_back(std::move(control));
}

void ScenarioParser::buttonLine(const std::vector<Word>& words) {
    Args args(words, "button C", 1, 1);
    ControlDecl control;
    control.number = newControl(args.next(), standin::ControlKind::Button);
    control.kind = standin::ControlKind::Button;
    scenario_.controls.push_back(std::move(control));
}

// The words are taken strictly in the line's order, since each next() moves on by one. Unlike a
// plain entry, this control also carries the lookup's arguments, and its own variable is derived
// from them.
void ScenarioParser::lookupFieldLine(const std::vector<Word>& words) {
    Args args(words,
              "lookupfield C ENTRYVALUE KEYFIELD RELATEDSOURCE FILE KEY RELATEDTARGET FILETEXT "
              "OPTIONS BUTTON",
              10, 10);
    const Word& number = args.next();
    LookupFieldDecl lookup;
    lookup.entryValue = optionalValueRef(args.next(), "ENTRYVALUE");
    // KEYFIELD is written before FILE but can only be resolved within that file, so the word is
    // held until the file is known.
    const Word& keyField = args.next();
    lookup.relatedSource = optionalValueRef(args.next(), "RELATEDSOURCE");
    lookup.file = fileRef(args.next(), "FILE");
    lookup.key = keyOf(args.next(), lookup.file, "KEY");
    lookup.keyField = fieldOf(keyField, lookup.file, "KEYFIELD");
    lookup.relatedTarget = optionalValueRef(args.next(), "RELATEDTARGET");
    const Word& fileText = args.next();
    if (!isOmitted(fileText)) lookup.fileText = textArg(fileText, "FILETEXT");
    lookup.options = optionsArg(args.next());
    lookup.button = libraryControlArg(args.next(), "BUTTON");
    // Checked as a whole once all ten words are in, and before newControl takes the number.
    checkLookupField(lookup);

    ControlDecl control;
    control.number = newControl(number, standin::ControlKind::Entry);
    control.kind = standin::ControlKind::Entry;
    // The control shows ENTRYVALUE, or the key field itself when that is omitted. This must be
    // read before lookup is moved from on the next line.
    control.variable = lookup.entryValue.omitted() ? lookup.keyField : lookup.entryValue;
    control.lookupField = std::move(lookup);
    scenario_.controls.push_back(std::move(control));
}

// SOURCE, TARGET and ENTRY may be omitted, but REQUEST and RESPONSE go through valueRef and must
// name something. The control has no variable set here.
void ScenarioParser::lookupButtonLine(const std::vector<Word>& words) {
    Args args(words, "lookupbutton C SOURCE TARGET FILE REQUEST RESPONSE ENTRY", 7, 7);
    const Word& number = args.next();
    LookupButtonDecl lookup;
    lookup.source = optionalValueRef(args.next(), "SOURCE");
    lookup.target = optionalValueRef(args.next(), "TARGET");
    lookup.file = fileRef(args.next(), "FILE");
    lookup.request = valueRef(args.next(), "REQUEST");
    lookup.response = valueRef(args.next(), "RESPONSE");
    lookup.entry = libraryControlArg(args.next(), "ENTRY");

    ControlDecl control;
    control.number = newControl(number, standin::ControlKind::Button);
    control.kind = standin::ControlKind::Button;
    control.lookupButton = std::move(lookup);
    scenario_.controls.push_back(std::move(control));
}

void ScenarioParser::captionLine(const std::vector<Word>& words) {
    Args args(words, "caption C TEXT", 2, 2);
    int16_t control = declaredControl(args.next(), std::nullopt);
    std::string text = textArg(args.next(), "TEXT");
    // emplace leaves an existing caption in place and reports false, so a second caption for a
    // control is an error and never replaces the first.
    if (!scenario_.captions.emplace(control, std::move(text)).second) {
        throw LineError("control " + std::to_string(control) + " already has a caption");
    }
}

// ENTRY and BUTTON are checked for range only, not against the declared controls, so a call may
// name a number that no control has. FOLLOWS has to fit one byte. Calls are kept in the order of
// their lines, repeats included.
void ScenarioParser::hideButtonLine(const std::vector<Word>& words) {
    Args args(words, "hidebutton ENTRY BUTTON FOLLOWS", 3, 3);
    HideButtonCall call;
    call.entry = static_cast<int16_t>(numberArg(args.next(), "ENTRY", kInt16Lowest, kInt16Highest));
    call.button = static_cast<int16_t>(numberArg(args.next(), "BUTTON", kInt16Lowest, kInt16Highest));
    call.follows = static_cast<uint8_t>(numberArg(args.next(), "FOLLOWS", 0, 255));
    scenario_.hideButtonCalls.push_back(call);
}

}  // namespace sim::parsing
