// The checks of an existing database table that every database store makes
// alike, written once: each store reads its own catalog into a TableFacts
// (what its fields table records, which indexes the table has) and these
// routines compare that with the file's schema and say what is wrong in one
// wording on every store. What a store's catalog alone can say (its column
// type words, its own extra columns) stays with the store.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "standin/keyed/database_layout.h"
#include "standin/keyed/record_store.h"
#include "standin/values/charset.h"

namespace standin::layout {

// One row of the fields table: a field's type word and width.
struct RecordedField {
    std::string type;
    int64_t width = 0;
};

// An index usable for reading in order (a plain one on columns, no
// predicate, no expressions: the store leaves the others out), with its
// columns in order.
struct TableIndex {
    std::string name;
    std::vector<std::string> columns;
};

struct TableFacts {
    std::string table;  // as the file names it, for messages
    std::string where;  // added to each message (" on SERVER"), or empty
    // The fields table's rows for this table, by field name.
    std::map<std::string, RecordedField> recorded;
    // Whether a field the fields table does not list is an error (a store
    // whose older tables were made before widths were recorded says no).
    bool everyFieldRecorded = false;
    std::vector<TableIndex> indexes;  // in the order a store prefers them
    std::set<std::string> columns;    // the table's column names
};

// The name a key's sort key column had in a store's earlier layout.
using FormerColumn = std::string (*)(const FieldSpec& field, bool nocase);
// A table an earlier import made, whose sort keys this layout does not read
// (some key's sort key column is missing and its former one is there):
// the error that says to import it again.
std::optional<StoreError> checkFormerLayout(const Names& names, const FileSchema& schema, const TableFacts& facts,
                                            FormerColumn former);

// Field `field` of the schema as the fields table records it: its type,
// and a string's width. Nothing when they agree with the schema.
std::optional<StoreError> checkRecordedField(const Names& names, const FileSchema& schema, size_t field,
                                             const TableFacts& facts);
// Every field's, in order.
std::optional<StoreError> checkRecordedFields(const Names& names, const FileSchema& schema, const TableFacts& facts);

// The first index (in the facts' order) whose columns begin with `leading`.
const TableIndex* indexBeginningWith(const TableFacts& facts, const std::vector<std::string>& leading);

// Key `key`'s index on (sort key column, _record): its name, or the error.
std::optional<StoreError> checkKeyIndex(const Names& names, const FileSchema& schema, size_t key,
                                        const TableFacts& facts, std::string& indexName);
// Each key's index on (sort key column, _record): its name, one per key, or
// the error naming the first key without one.
struct KeyIndexes {
    std::vector<std::string> names;
    std::optional<StoreError> error;
};
KeyIndexes checkKeyIndexes(const Names& names, const FileSchema& schema, const TableFacts& facts);

// The set a recorded name names: Windows-1252 for none (an empty text).
// Nothing for a word this runtime does not know.
std::optional<Charset> recordedCharset(std::string_view recorded);
// A table of the other set than the form's: the error that names both and
// what to do (run the form in the table's set, or import the table again in
// the form's). `recorded` as the charsets table holds it ("" for no row).
std::optional<StoreError> checkCharset(std::string_view recorded, Charset form, const TableFacts& facts);

}  // namespace standin::layout
