#include "sim/import/table_declaration.h"

#include <algorithm>
#include <vector>

#include "engine/text_quoting.h"
#include "standin/keyed/database_layout.h"

namespace sim {
namespace {

// A `field` line's words: the type words every database store records.
std::string typeWords(const standin::FieldSpec& field) { return standin::layout::typeText(field); }

// A name no field, key or file of the scenario has yet, from `wanted`.
std::string unused(std::string wanted, std::vector<std::string>& taken, const char* suffix) {
    while (std::find(taken.begin(), taken.end(), wanted) != taken.end()) wanted += suffix;
    taken.push_back(wanted);
    return wanted;
}

}  // namespace

std::string declarationLines(const std::string& table, const ImportTarget& target,
                             const standin::FileSchema& schema) {
    std::vector<std::string> taken;
    for (const standin::FieldSpec& field : schema.fields) taken.push_back(field.name);
    // Files and fields share one set of names: a field named as the table
    // makes the file take another name and name its table.
    const std::string file = unused(table, taken, "_file");
    std::string lines = "file " + file + " " + std::string(target.store->scheme()) + " " +
                        engine::quoteText(target.store->locationFromAnywhere(target.location)) + (file != table ? " " + table : "") + '\n';
    for (const standin::FieldSpec& field : schema.fields) lines += "field " + field.name + " " + typeWords(field) + '\n';
    for (const standin::KeySpec& key : schema.keys) {
        const std::string& field = schema.fields.at(key.field).name;
        lines += "key " + unused("by_" + field + (key.nocase ? "_nocase" : ""), taken, "_key") + " " + field +
                 (key.nocase ? " nocase" : "") + '\n';
    }
    return lines;
}

standin::FileSchema schemaOfPlan(const ImportPlan& plan) {
    standin::FileSchema schema;
    for (const FieldDecl& field : plan.fields) {
        const uint32_t width = field.declared.type == standin::ValueType::String ? field.declared.length
                               : field.declared.type == standin::ValueType::Long ? 4
                                                                                 : 8;
        schema.fields.push_back({field.name, field.declared.type, width});
    }
    for (const KeyDecl& key : plan.keys) schema.keys.push_back({key.field, key.nocase});
    return schema;
}

}  // namespace sim
