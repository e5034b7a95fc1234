#include "sim/import/import_plan.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "sim/import/csv_loader.h"
#include "sim/import/csv_reader.h"
#include "sim/scenario/scenario_error.h"
#include "sim/scenario/scenario_words.h"
#include "sim/scenario/windows1252.h"

namespace sim {
namespace {

constexpr uint32_t kLongestString = 65535;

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
    throw std::invalid_argument("--type wants FIELD:long, FIELD:real or FIELD:string:N (N 1..65535), got " + text);
}

}  // namespace

ImportArgs parseImportArgs(const std::vector<std::string>& args) {
    ImportArgs parsed;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--replace") {
            parsed.replace = true;
        } else if (arg == "--key" || arg == "--type") {
            if (i + 1 == args.size()) throw std::invalid_argument(arg + " wants a value");
            const std::string& value = args[++i];
            if (arg == "--key") {
                const bool nocase = value.ends_with(":nocase");
                parsed.keys.push_back({nocase ? value.substr(0, value.size() - 7) : value, nocase});
            } else {
                const size_t colon = value.find(':');
                if (colon == std::string::npos) typeNamed(value);  // says what is wanted
                parsed.types.push_back({value.substr(0, colon), typeNamed(value.substr(colon + 1))});
            }
        } else if (arg.starts_with("--")) {
            throw std::invalid_argument("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3) throw std::invalid_argument("import wants CSV DB TABLE");
    if (parsed.keys.empty()) throw std::invalid_argument("import wants at least one --key");
    parsed.csv = positional[0];
    parsed.database = positional[1];
    parsed.table = positional[2];
    // A scenario names the table as a file: the same rule for names.
    if (!isName(parsed.table)) throw std::invalid_argument("TABLE must be a name (letters, digits, _), got " + parsed.table);
    return parsed;
}

ImportPlan planImport(const ImportArgs& args) {
    const std::string content = readCsvFile(args.csv);

    ImportPlan plan;
    std::vector<size_t> longest;
    bool header = true;
    try {
        forEachCsvRow(content, [&](const CsvRow& row) {
            if (header) {
                for (const std::string& name : row.values) {
                    if (!isName(name)) {
                        throw ScenarioError(args.csv, row.line, "a field name must be a name (letters, digits, _), got " + name);
                    }
                    for (const FieldDecl& field : plan.fields) {
                        if (field.name == name) throw ScenarioError(args.csv, row.line, "field " + name + " named twice");
                    }
                    plan.fields.push_back(FieldDecl{name, {standin::ValueType::String, 1}, 0});
                }
                longest.assign(plan.fields.size(), 1);
                header = false;
                return;
            }
            if (row.values.size() != plan.fields.size()) {
                throw ScenarioError(args.csv, row.line,
                                    "row has " + std::to_string(row.values.size()) + " values, expected " +
                                        std::to_string(plan.fields.size()));
            }
            for (size_t i = 0; i < row.values.size(); ++i) {
                auto converted = utf8ToWindows1252(row.values[i]);
                if (!converted) {
                    throw ScenarioError(args.csv, row.line, invalidUtf8Message(plan.rows + 1, i + 1, plan.fields[i].name));
                }
                longest[i] = std::max(longest[i], converted->size());
            }
            ++plan.rows;
        });
    } catch (const CsvError& e) {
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
        plan.fields[i].declared = type.declared;
        typed[i] = true;
    }
    for (size_t i = 0; i < plan.fields.size(); ++i) {
        if (typed[i]) continue;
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
