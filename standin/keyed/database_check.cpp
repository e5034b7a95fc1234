/*
 * Compares what a store found in its catalog, handed over as TableFacts, with the schema a file
 * declares, and gives back the first disagreement as a StoreError, or nothing when they agree.
 * Each check reads only its arguments and leaves the facts unchanged, so none depends on another
 * having run. An error about one field or key carries its position in the schema; one about the
 * whole table carries none. The checks on keys look for the column names that sortColumn makes, so
 * a change to that naming changes which tables pass.
 */
#include "standin/keyed/database_check.h"

#include <algorithm>

namespace standin::layout {
namespace {

// A recorded type as messages give it; a word this layout does not know is
// shown as the table has it.
std::string recordedText(const RecordedField& recorded) {
    if (recorded.type == "string") return "string " + std::to_string(recorded.width);
    return recorded.type;
}

}  // namespace

std::optional<StoreError> checkRecordedField(const Names& names, const FileSchema& schema, size_t i,
                                             const TableFacts& facts) {
    const FieldSpec& field = schema.fields.at(i);
    // The lookup takes the name exactly, letter case included: a row recorded as Name is not found
    // for a field called name.
    auto it = facts.recorded.find(field.name);
    if (it == facts.recorded.end()) {
        if (!facts.everyFieldRecorded) return std::nullopt;
        return StoreError(std::string(names.fieldsTable) + " records no field " + field.name + " of table " +
                              facts.table + facts.where,
                          StoreError::Part::Field, i);
    }
    const RecordedField& recorded = it->second;
    // The width counts for strings alone; a number's recorded width may be anything. A column
    // recorded as string 12 against a field of string 20 disagrees, and the message then shows
    // both widths.
    const bool agrees = recorded.type == typeWord(field.type) &&
                        (field.type != ValueType::String || recorded.width == static_cast<int64_t>(field.width));
    if (agrees) return std::nullopt;
    return StoreError("column " + field.name + " of table " + facts.table + " holds " + recordedText(recorded) +
                          ", field " + field.name + " is " + typeText(field) + facts.where,
                      StoreError::Part::Field, i);
}

std::optional<StoreError> checkRecordedFields(const Names& names, const FileSchema& schema, const TableFacts& facts) {
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        if (auto wrong = checkRecordedField(names, schema, i, facts)) return wrong;
    }
    return std::nullopt;
}

std::optional<StoreError> checkFormerLayout(const Names& names, const FileSchema& schema, const TableFacts& facts,
                                            FormerColumn former) {
    for (const KeySpec& key : schema.keys) {
        const FieldSpec& field = schema.fields.at(key.field);
        // Both conditions are needed. A table with the new column passes even if the former one is
        // still there, and a table with neither is not called an earlier layout; it passes here,
        // and checkKeyIndex reports the key as having no index.
        if (!facts.columns.contains(sortColumn(names, field, key.nocase)) &&
            facts.columns.contains(former(field, key.nocase))) {
            return StoreError("table " + facts.table + facts.where +
                              " was made by an earlier lookup-sim import, whose layout this one no longer reads;"
                              " import it again (lookup-sim import ... --replace)");
        }
    }
    return std::nullopt;
}

const TableIndex* indexBeginningWith(const TableFacts& facts, const std::vector<std::string>& leading) {
    for (const TableIndex& index : facts.indexes) {
        // The size test guards std::equal, which reads as many columns as `leading` has. Further
        // columns do no harm: for (a, _record) an index on (a, _record, b) serves, one on
        // (_record, a) does not. The pointer given back points into facts.indexes and lasts only
        // as long as that vector is left alone.
        if (index.columns.size() >= leading.size() &&
            std::equal(leading.begin(), leading.end(), index.columns.begin())) {
            return &index;
        }
    }
    return nullptr;
}

std::optional<StoreError> checkKeyIndex(const Names& names, const FileSchema& schema, size_t k,
                                        const TableFacts& facts, std::string& indexName) {
    const KeySpec& key = schema.keys.at(k);
    const FieldSpec& field = schema.fields.at(key.field);
    const std::string column = sortColumn(names, field, key.nocase);
    // _record must follow the sort key column directly, because it orders records that share a key
    // value. indexName is written only on success; on an error the caller's string stays as it
    // was.
    if (const TableIndex* index = indexBeginningWith(facts, {column, kRecordColumn})) {
        indexName = index->name;
        return std::nullopt;
    }
    const std::string how = field.name + (key.nocase ? ":nocase" : "");
    return StoreError("table " + facts.table + " has no index on (" + column + ", " + kRecordColumn +
                          ") for the key on " + field.name + facts.where + "; lookup-sim import makes it with --key " +
                          how,
                      StoreError::Part::Key, k);
}

KeyIndexes checkKeyIndexes(const Names& names, const FileSchema& schema, const TableFacts& facts) {
    KeyIndexes found;
    for (size_t k = 0; k < schema.keys.size(); ++k) {
        std::string name;
        if (auto wrong = checkKeyIndex(names, schema, k, facts, name)) {
            found.error = std::move(wrong);
            // The names found before the failing key are dropped, so a result holds either an
            // error or one name for each key, never a partial list. On success names[k] belongs to
            // schema.keys[k], and keys that share a sort column get the same index name.
            found.names.clear();
            return found;
        }
        found.names.push_back(std::move(name));
    }
    return found;
}

std::optional<Charset> recordedCharset(std::string_view recorded) {
    if (recorded.empty()) return Charset::Windows1252;
    return charsetNamed(recorded);
}

std::optional<StoreError> checkCharset(std::string_view recorded, Charset form, const TableFacts& facts) {
    const std::optional<Charset> made = recordedCharset(recorded);
    // Has to be settled before *made is read below. An empty text never ends up here, as
    // recordedCharset takes it for Windows-1252.
    if (!made) {
        return StoreError("table " + facts.table + facts.where + " records the character set " + std::string(recorded) +
                          ", which this runtime does not know; import it again (lookup-sim import --charset " +
                          charsetName(form) + " ... --replace)");
    }
    if (*made == form) return std::nullopt;
    const std::string table = charsetName(*made);
    const std::string wanted = charsetName(form);
    // Read in the other set, its sort keys would stand in a wrong order.
    return StoreError("table " + facts.table + facts.where + " was made in " + table + ", the form reads " + wanted +
                      ": run the form in " + table + " (charset " + table + ", --charset " + table +
                      ") or import the table again in " + wanted + " (lookup-sim import --charset " + wanted +
                      " ... --replace; a table lookup-sim adopt took over: lookup-sim adopt --remove, then lookup-sim "
                      "adopt --charset " + wanted + " ...)");
}

}  // namespace standin::layout
