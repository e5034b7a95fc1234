// A form as its declarations describe it: keyed files (their fields, keys,
// store and records), host variables and controls, with every name resolved
// to an index. The scenario language parses into one; the engine builds the
// form from it (form.h). Nothing here touches the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "standin/keyed/store_registry.h"
#include "standin/values/charset.h"
#include "standin/values/bound_value.h"
#include "standin/window/host_model.h"

namespace engine {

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

// The whole form: what it is built from.
struct FormDescription {
    std::string path;  // the file it was read from; errors name their lines in it
    std::vector<FileDecl> files;
    std::vector<VariableDecl> variables;
    std::vector<ControlDecl> controls;  // in declaration order
    std::map<int16_t, std::string> captions;
    std::vector<HideButtonCall> hideButtonCalls;
    // The character set of every text, key and table of the form: the
    // process takes it before the first file opens.
    standin::Charset charset = standin::Charset::Windows1252;
};

}  // namespace engine
