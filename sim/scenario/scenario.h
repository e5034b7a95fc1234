// A scenario as the parser leaves it: the form's declarations with every name
// resolved to an index, and the steps (actions, shows, expects) in line order.
// Nothing here touches the host; the form is built from it later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sim/scenario/scenario_words.h"
#include "standin/keyed/store_registry.h"
#include "standin/values/bound_value.h"
#include "standin/window/host_model.h"

namespace sim {

struct DeclaredType {
    standin::ValueType type = standin::ValueType::String;
    uint32_t length = 0;  // strings only
};

// A text or a number, assigned to a bound value as `set` assigns it.
struct Literal {
    bool isText = false;
    std::string text;
    int64_t number = 0;
};

// A host variable or a field of a file's buffer; `omitted` for `-`.
struct ValueRef {
    enum class Kind { Omitted, Variable, Field } kind = Kind::Omitted;
    size_t file = 0;   // fields only
    size_t index = 0;  // the variable's, or the field's within its file

    bool omitted() const { return kind == Kind::Omitted; }
};

struct FieldDecl {
    std::string name;
    DeclaredType declared;
    int line = 0;
};

struct KeyDecl {
    std::string name;
    size_t field = 0;
    bool nocase = false;
    int line = 0;
};

// Where a file's records live, as its `file` line says.
struct FileStorage {
    // The registered store (standin/keyed/store_registry.h) its line names;
    // none for a plain `file NAME`, whose records are its own, in memory.
    const standin::StoreKind* store = nullptr;
    // Where on that store, as it takes it: a database's path, from the
    // scenario's folder on; a libpq connection string (never with a
    // password).
    std::string location;
    std::string table;     // the table's name (the file's name unless given)
};

// One `record` line (its values) or `load` line (its CSV file, from the
// scenario's folder on). The form reads them when it builds the file, so
// that a loaded file is held once, as records, and not as parsed text too.
struct RecordSource {
    int line = 0;
    std::vector<Literal> values;
    std::optional<std::string> csvPath;
};

struct FileDecl {
    std::string name;
    int line = 0;
    std::vector<FieldDecl> fields;
    std::vector<KeyDecl> keys;
    FileStorage storage;
    std::vector<RecordSource> records;
};

struct VariableDecl {
    std::string name;
    DeclaredType declared;
};

// What a `lookupfield` line declares: the arguments the host passes to
// LOOKUPFIELD, as references into the form.
struct LookupFieldDecl {
    ValueRef entryValue;
    ValueRef keyField;
    ValueRef relatedSource;
    size_t file = 0;
    size_t key = 0;
    ValueRef relatedTarget;
    std::optional<std::string> fileText;
    std::optional<uint32_t> options;
    std::optional<int16_t> button;
};

// What a `lookupbutton` line declares, likewise for LookupButton.
struct LookupButtonDecl {
    ValueRef source;
    ValueRef target;
    size_t file = 0;
    ValueRef request;
    ValueRef response;
    std::optional<int16_t> entry;
};

struct ControlDecl {
    int16_t number = 0;
    standin::ControlKind kind = standin::ControlKind::Entry;
    ValueRef variable;  // entries
    std::optional<LookupFieldDecl> lookupField;
    std::optional<LookupButtonDecl> lookupButton;
};

struct HideButtonCall {
    int16_t entry = 0;
    int16_t button = 0;
    uint8_t follows = 0;
};

// --- actions -----------------------------------------------------------------
namespace action {
struct Init { uint32_t options; };
struct Focus { int16_t control; };
struct TypeByte { uint8_t byte; };
struct PressKey { standin::NamedKey key; };
struct Click { int64_t position; bool doubleClick; };
struct Accept { int16_t button; };
struct Screen { int16_t entry; std::string text; int64_t start; int64_t end; };
struct Call { int32_t event; int32_t keyCode; };
struct Set { ValueRef target; Literal value; };
struct Answer { bool choose; int64_t record; };
}  // namespace action

using Action = std::variant<action::Init, action::Focus, action::TypeByte, action::PressKey,
                            action::Click, action::Accept, action::Screen, action::Call,
                            action::Set, action::Answer>;

// --- what `show` and `expect` look at -----------------------------------------
namespace shown {
struct Text { int16_t entry; };
struct Selection { int16_t entry; };
struct Variable { ValueRef value; std::string name; };
struct State {};
struct Control { int16_t control; };
struct Focus {};
struct File { size_t file; };
struct Log {};
struct Version {};
}  // namespace shown

using ShowItem = std::variant<shown::Text, shown::Selection, shown::Variable, shown::State,
                              shown::Control, shown::Focus, shown::File, shown::Log,
                              shown::Version>;

struct Show {
    ShowItem item;
};

struct Expect {
    ShowItem item;
    std::vector<Word> expected;  // the words after the item's own words
    std::string written;         // the line after `expect`, trimmed, for the report
};

struct Step {
    int line = 0;
    std::variant<Action, Show, Expect> what;
};

struct Scenario {
    std::string path;
    std::vector<FileDecl> files;
    std::vector<VariableDecl> variables;
    std::vector<ControlDecl> controls;  // in declaration order
    std::map<int16_t, std::string> captions;
    std::vector<HideButtonCall> hideButtonCalls;
    std::vector<Step> steps;
    // Legal lines that probably do not do what was meant, as
    // `FILE:LINE: warning: ...`; printed on standard error, nothing else changes.
    std::vector<std::string> warnings;

    bool hasExpects() const;
};

}  // namespace sim
