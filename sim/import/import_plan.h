// What an import makes: the table's fields (named by the CSV file's header,
// typed by --type or as wide as their longest value) and keys, worked out
// from the command line and the CSV file's header (and, for an untyped
// field, a first read of the whole file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/csv_loader.h"
#include "sim/scenario/scenario.h"
#include "standin/values/charset.h"

namespace sim {

struct ImportArgs {
    std::string csv;
    std::string database;
    std::string table;
    struct Key {
        std::string field;
        bool nocase = false;
    };
    std::vector<Key> keys;
    struct Type {
        std::string field;
        DeclaredType declared;
    };
    std::vector<Type> types;
    bool replace = false;
    // Refuse input with a value that cannot be stored as written.
    bool strict = false;
    // Take values their field's type cannot hold, stored as near as it
    // can, each with a warning (else such a value is an error).
    bool lossy = false;
    // The table's character set (its texts, widths in bytes and order), and
    // the CSV file's own.
    standin::Charset charset = standin::Charset::Windows1252;
    engine::CsvEncoding encoding = engine::CsvEncoding::Utf8;
};

// The value of a `--key` (FIELD or FIELD:nocase) and of a `--type`
// (FIELD:long, FIELD:real or FIELD:string:N); each throws
// std::invalid_argument saying what it wants.
ImportArgs::Key importKeyNamed(const std::string& word);
ImportArgs::Type importTypeNamed(const std::string& word);

struct ImportPlan {
    std::vector<FieldDecl> fields;
    std::vector<KeyDecl> keys;
};

// Reads the CSV file's header, and the whole file once when a field has no
// --type (to find its longest value). Throws ScenarioError at the CSV file's line for
// content `load` would refuse, CsvUnreadable when it cannot be read, and
// std::invalid_argument when the arguments do not fit its fields.
ImportPlan planImport(const ImportArgs& args);

}  // namespace sim
