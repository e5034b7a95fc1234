/*
 * Turns the words of an import command into a plan: the fields with their types and the keys with
 * the fields they index. planImport takes the field names from the CSV header, reads the whole
 * file a second time only if some field has no given type, and then settles types, widths and
 * keys. Faults in the CSV content become ScenarioError at a line of that file, while arguments
 * that do not fit become std::invalid_argument. The plan is returned only when complete, as each
 * failure throws, and nothing here writes to a database.
 */
#include "sim/import/import_plan.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "engine/csv_loader.h"
#include "engine/csv_reader.h"
#include "sim/scenario/scenario_error.h"
#include "sim/scenario/scenario_words.h"
#include "standin/values/charset.h"
#include "standin/values/windows1252.h"

namespace sim {
namespace {

// Two error texts below spell this number out, so they have to change with it.
constexpr uint32_t kLongestString = 65535;
// Fields a table may have: within what both databases take with a key
// column beside each field (SQLite 2000 columns, PostgreSQL 1600).
constexpr size_t kMostFields = 700;

// from_chars stops at the first character that is no digit, so the end pointer is compared too:
// string:20 gives width 20, while string:20x, string:0, string: and a number too large for
// uint32_t all fall through to the throw.
DeclaredType typeNamed(const std::string& text) {
    if (text == "long") return {standin::ValueType::Long, 0};
    if (text == "real") return {standin::ValueType::Real, 0};
    if (text.starts_with("string:")) {
        const std::string digits = text.substr(7);
        uint32_t width = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), width);
        if (!digits.empty() && result.ec == std::errc() && result.ptr == digits.data() + digits.size() && width >= 1 &&
            width <= kLongestString) {
            return {standin::ValueType::String, width};
        }
    }
    throw std::invalid_argument("wants FIELD:long, FIELD:real or FIELD:string:N (N 1..65535), got " + text);
}

}  // namespace

// The 7 is the length of ":nocase": CITY:nocase gives field CITY with nocase set, and plain CITY
// is taken whole. Whether the field exists is settled later, in planImport.
ImportArgs::Key importKeyNamed(const std::string& word) {
    const bool nocase = word.ends_with(":nocase");
    return {nocase ? word.substr(0, word.size() - 7) : word, nocase};
}

ImportArgs::Type importTypeNamed(const std::string& word) {
    // Split at the first colon, because a string type holds a second one: NAME:string:20 becomes
    // field NAME and type string:20.
    const size_t colon = word.find(':');
    if (colon == std::string::npos) typeNamed(word);  // says what is wanted
    return {word.substr(0, colon), typeNamed(word.substr(colon + 1))};
}

namespace {

// The fields the header names, all strings until typed or measured.
std::vector<FieldDecl> fieldsNamed(const ImportArgs& args, const engine::CsvRow& row) {
    if (row.values.size() > kMostFields) {
        throw ScenarioError(args.csv, row.line,
                            "the header names " + std::to_string(row.values.size()) +
                                " fields; a table takes at most " + std::to_string(kMostFields));
    }
    std::vector<FieldDecl> fields;
    // The views point into the strings of row.values, so the row must stay alive and unchanged
    // while this set is in use.
    std::unordered_set<std::string_view> seen;
    seen.reserve(row.values.size());
    for (const std::string& name : row.values) {
        if (!isName(name)) {
            throw ScenarioError(args.csv, row.line, "a field name must be a name (letters, digits, _), got " + name);
        }
        if (!seen.insert(name).second) throw ScenarioError(args.csv, row.line, "field " + name + " named twice");
        fields.push_back(FieldDecl{name, {standin::ValueType::String, 1}, 0});
    }
    return fields;
}

// Calls `onRow` for each row of `csv`, the CSV file's errors said at its
// line.
void forEachRowOf(const ImportArgs& args, engine::CsvFile& csv, const std::function<void(const engine::CsvRow&)>& onRow) {
    try {
        csv.forEachRow(onRow);
    } catch (const engine::CsvError& e) {
        throw ScenarioError(args.csv, e.line(), e.what());
    }
}

}  // namespace

ImportPlan planImport(const ImportArgs& args) {
    ImportPlan plan;
    // The header alone names the fields; the whole file is read only when
    // a field without --type must be as wide as its longest value. Rows are
    // checked by the load in any case (a failed load leaves nothing).
    {
        std::optional<engine::CsvRow> header;
        try {
            header = engine::firstCsvRow(engine::readCsvHead(args.csv, args.encoding));
        } catch (const engine::CsvError& e) {
            throw ScenarioError(args.csv, e.line(), e.what());
        }
        if (!header) throw ScenarioError(args.csv, 1, "no header row");
        plan.fields = fieldsNamed(args, *header);
    }

    // Starts at 1, so a column with no rows or only empty values still gets width 1, the least a
    // string type may have. A column holding "Al", "" and "Maria" ends at 5.
    std::vector<size_t> longest(plan.fields.size(), 1);
    // False for a field that has a --type. A --type naming no field of the header changes nothing
    // here; fieldIndex refuses it below.
    std::vector<bool> measured(plan.fields.size(), true);
    for (const ImportArgs::Type& type : args.types) {
        for (size_t i = 0; i < plan.fields.size(); ++i) {
            if (plan.fields[i].name == type.field) measured[i] = false;
        }
    }
    if (std::find(measured.begin(), measured.end(), true) != measured.end()) {
        engine::CsvFile csv(args.csv, args.encoding);
        size_t dataRow = 0;  // counted from 1 after the header
        // The second read starts at the header again, which must not be measured as data.
        bool first = true;
        forEachRowOf(args, csv, [&](const engine::CsvRow& row) {
            if (first) {
                first = false;
                return;
            }
            // Checked before the loop below, which uses the row's positions as indexes into
            // measured, longest and plan.fields.
            if (row.values.size() != plan.fields.size()) {
                throw ScenarioError(args.csv, row.line,
                                    "row has " + std::to_string(row.values.size()) + " values, expected " +
                                        std::to_string(plan.fields.size()));
            }
            ++dataRow;
            for (size_t i = 0; i < row.values.size(); ++i) {
                if (!measured[i]) continue;
                // A width is bytes: a UTF-8 table's value as written, else
                // one byte a character.
                if (args.charset == standin::Charset::Utf8) {
                    if (!standin::isWellFormedUtf8(row.values[i])) {
                        throw ScenarioError(args.csv, row.line, engine::invalidUtf8Message(dataRow, i + 1, plan.fields[i].name));
                    }
                    longest[i] = std::max(longest[i], row.values[i].size());
                    continue;
                }
                // Only the size of the converted text is kept; the conversion also finds values
                // that have to be refused.
                auto converted = standin::utf8ToWindows1252(row.values[i]);
                if (!converted) {
                    throw ScenarioError(args.csv, row.line, engine::invalidUtf8Message(dataRow, i + 1, plan.fields[i].name));
                }
                longest[i] = std::max(longest[i], converted->size());
            }
        });
    }

    // Names are compared exactly, case included, and fieldsNamed has made them unique, so the
    // first match is the only one. The option's name is passed in to tell the user which argument
    // to correct.
    auto fieldIndex = [&](const std::string& name, const char* option) {
        for (size_t i = 0; i < plan.fields.size(); ++i) {
            if (plan.fields[i].name == name) return i;
        }
        throw std::invalid_argument(std::string(option) + ": " + args.csv + " has no field " + name);
    };
    // Set apart from measured so that each --type goes through fieldIndex. When two name the same
    // field, the later one replaces the earlier.
    std::vector<bool> typed(plan.fields.size(), false);
    for (const ImportArgs::Type& type : args.types) {
        const size_t i = fieldIndex(type.field, "--type");
        plan.fields[i].declared = type.declared;
        typed[i] = true;
    }
    for (size_t i = 0; i < plan.fields.size(); ++i) {
        if (typed[i]) continue;
        // Compared while still size_t, so the cast to uint32_t below cannot lose anything.
        if (longest[i] > kLongestString) {
            throw std::invalid_argument("field " + plan.fields[i].name + " has values of " + std::to_string(longest[i]) +
                                        " bytes, more than a string holds (65535); --type cuts them");
        }
        plan.fields[i].declared.length = static_cast<uint32_t>(longest[i]);
    }
    for (const ImportArgs::Key& key : args.keys) {
        const size_t field = fieldIndex(key.field, "--key");
        plan.keys.push_back(KeyDecl{key.field + (key.nocase ? "_nocase" : ""), field, key.nocase, 0});
    }
    return plan;
}

}  // namespace sim
