/*
 * Turns command-line words and one pass over the CSV file into the fields and keys of a table. The
 * first row becomes the field list; each later row is checked for its number of values and widens
 * the fields that no --type covers. Only after the pass are --type and --key resolved, since both
 * are looked up by name among the fields the header made. Fields without --type then take their
 * measured width.
 */
#include "sim/import/import_plan.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "sim/import/csv_loader.h"
#include "sim/import/csv_reader.h"
#include "sim/scenario/scenario_error.h"
#include "sim/scenario/scenario_words.h"
#include "sim/scenario/windows1252.h"

namespace sim {
namespace {

constexpr uint32_t kLongestString = 65535;
// Fields a table may have: within what both databases take with a key
// column beside each field (SQLite 2000 columns, PostgreSQL 1600).
constexpr size_t kMostFields = 700;

DeclaredType typeNamed(const std::string& text) {
    if (text == "long") return {standin::ValueType::Long, 0};
    if (text == "real") return {standin::ValueType::Real, 0};
    if (text.starts_with("string:")) {
        const std::string digits = text.substr(7);
        uint32_t width = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), width);
        // from_chars stops at the first character that is no digit, so the end pointer must be
        // compared too: `string:12x` parses 12 but is refused. A number too large for uint32_t
        // sets `ec`.
        if (!digits.empty() && result.ec == std::errc() && result.ptr == digits.data() + digits.size() && width >= 1 &&
            width <= kLongestString) {
            return {standin::ValueType::String, width};
        }
    }
    throw std::invalid_argument("wants FIELD:long, FIELD:real or FIELD:string:N (N 1..65535), got " + text);
}

}  // namespace

ImportArgs::Key importKeyNamed(const std::string& word) {
    const bool nocase = word.ends_with(":nocase");
    // 7 is the length of `:nocase`, so `city:nocase` gives field `city`. Whether the field exists
    // is found out in planImport.
    return {nocase ? word.substr(0, word.size() - 7) : word, nocase};
}

ImportArgs::Type importTypeNamed(const std::string& word) {
    const size_t colon = word.find(':');
    if (colon == std::string::npos) typeNamed(word);  // says what is wanted
    // Splits at the first colon: `name:string:20` gives field `name` and type text `string:20`.
    return {word.substr(0, colon), typeNamed(word.substr(colon + 1))};
}

ImportPlan planImport(const ImportArgs& args) {
    const std::string content = readCsvFile(args.csv);

    ImportPlan plan;
    std::vector<size_t> longest;
    // Only a field without --type needs its longest value now; the load
    // checks every value as it goes (and a failed load leaves nothing).
    std::vector<bool> measured;
    bool header = true;
    try {
        forEachCsvRow(content, [&](const CsvRow& row) {
            if (header) {
                if (row.values.size() > kMostFields) {
                    throw ScenarioError(args.csv, row.line,
                                        "the header names " + std::to_string(row.values.size()) +
                                            " fields; a table takes at most " + std::to_string(kMostFields));
                }
                // The views point into the row's own strings, which are reused for the next row,
                // so the set must not outlive this call.
                std::unordered_set<std::string_view> seen;
                seen.reserve(row.values.size());
                for (const std::string& name : row.values) {
                    if (!isName(name)) {
                        throw ScenarioError(args.csv, row.line, "a field name must be a name (letters, digits, _), got " + name);
                    }
                    if (!seen.insert(name).second) throw ScenarioError(args.csv, row.line, "field " + name + " named twice");
                    plan.fields.push_back(FieldDecl{name, {standin::ValueType::String, 1}, 0});
                }
                // Widths start at 1, not 0, so a column of empty values, or a file with only a
                // header, still makes a string field of valid width.
                longest.assign(plan.fields.size(), 1);
                measured.assign(plan.fields.size(), true);
                for (const ImportArgs::Type& type : args.types) {
                    for (size_t i = 0; i < plan.fields.size(); ++i) {
                        // A --type that matches no field is passed over here; fieldIndex reports
                        // it after the pass.
                        if (plan.fields[i].name == type.field) measured[i] = false;
                    }
                }
                header = false;
                return;
            }
            if (row.values.size() != plan.fields.size()) {
                throw ScenarioError(args.csv, row.line,
                                    "row has " + std::to_string(row.values.size()) + " values, expected " +
                                        std::to_string(plan.fields.size()));
            }
            for (size_t i = 0; i < row.values.size(); ++i) {
                if (!measured[i]) continue;
                auto converted = utf8ToWindows1252(row.values[i]);
                if (!converted) {
                    // `plan.rows` counts the rows already finished, so adding 1 gives this row's
                    // number, counted from 1 without the header.
                    throw ScenarioError(args.csv, row.line, invalidUtf8Message(plan.rows + 1, i + 1, plan.fields[i].name));
                }
                // The width is counted in converted bytes: `é` takes two bytes in UTF-8 but one in
                // the field.
                longest[i] = std::max(longest[i], converted->size());
            }
            ++plan.rows;
        });
    } catch (const CsvError& e) {
        // The reader knows only the line, so the file's path is added here.
        throw ScenarioError(args.csv, e.line(), e.what());
    }
    if (header) throw ScenarioError(args.csv, 1, "no header row");

    auto fieldIndex = [&](const std::string& name, const char* option) {
        for (size_t i = 0; i < plan.fields.size(); ++i) {
            if (plan.fields[i].name == name) return i;
        }
        throw std::invalid_argument(std::string(option) + ": " + args.csv + " has no field " + name);
    };
    std::vector<bool> typed(plan.fields.size(), false);
    for (const ImportArgs::Type& type : args.types) {
        const size_t i = fieldIndex(type.field, "--type");
        // When a field has several --type options, the last one wins.
        plan.fields[i].declared = type.declared;
        typed[i] = true;
    }
    for (size_t i = 0; i < plan.fields.size(); ++i) {
        if (typed[i]) continue;
        // Tested while still a size_t, before the cast below narrows it to 32 bits.
        if (longest[i] > kLongestString) {
            throw std::invalid_argument("field " + plan.fields[i].name + " has values of " + std::to_string(longest[i]) +
                                        " bytes, more than a string holds (65535); --type cuts them");
        }
        plan.fields[i].declared.length = static_cast<uint32_t>(longest[i]);
    }
    for (const ImportArgs::Key& key : args.keys) {
        const size_t field = fieldIndex(key.field, "--key");
        // The key refers to its field by position in `plan.fields`; `city:nocase` makes a key
        // named `city_nocase`.
        plan.keys.push_back(KeyDecl{key.field + (key.nocase ? "_nocase" : ""), field, key.nocase, 0});
    }
    return plan;
}

}  // namespace sim
