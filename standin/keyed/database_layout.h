// How a keyed file sits in a database table, written once for every
// database store (SQLite, PostgreSQL): what is the same on each is decided
// here, and what differs (a column's prefix, a parameter's spelling, the
// table that records the fields' widths) is data a store hands in.
//
// The same on every database store:
// - a column per field, named after it; `_record`, the record number;
// - per key a sort key column (sort_key.h) with an index on (sort key,
//   _record): the index order is the key order, ties by record number, so
//   that each read is one seek however many records share a key value;
// - a nocase key on a string has a column of its own; a number has no
//   case, so its nocase and exact keys share one column;
// - each read one statement: the first or last of a key, the first at or
//   after / last at or before a sort key, the one after / before a place
//   (sort key, record), record r;
// - identifiers in double quotes, inner quotes doubled;
// - the type words a table records its fields with ("string", "long",
//   "real", and "string N" in messages);
// - each table's record count in `_lookupfield_counts`, kept by triggers;
// - each table's character set in `_lookupfield_charsets`.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "standin/keyed/record_store.h"

namespace standin::layout {

// What one database store calls things.
struct Names {
    const char* exactPrefix;   // the sort key column of a key that keeps case: prefix + field
    const char* nocasePrefix;  // of a nocase key on a string
    const char* fieldsTable;   // where each field's type and width is recorded
};

constexpr const char* kRecordColumn = "_record";
constexpr const char* kCountsTable = "_lookupfield_counts";
// Each table's character set, one row a table (table_name, charset): the
// set its texts and sort keys were made in, as charsetName() writes it. A
// table without a row was made before tables recorded one, in Windows-1252.
constexpr const char* kCharsetsTable = "_lookupfield_charsets";

// Whether two names are one to a database that ignores ASCII letter case
// in names (SQLite; PostgreSQL folds unquoted names alike).
bool sameAsciiName(std::string_view a, std::string_view b);

// An identifier in double quotes, inner quotes doubled: names from a CSV
// header or a command line never change what a statement does.
std::string quoted(std::string_view identifier);
// A text as an SQL string literal (only the quote doubled).
std::string literal(std::string_view text);

// "string", "long", "real": how a table records a field's type.
const char* typeWord(ValueType type);
// "string 12", "long", "real": a field's type as messages give it.
std::string typeText(const FieldSpec& field);

std::string sortColumn(const Names& names, const FieldSpec& field, bool nocase);

// The distinct sort key columns of a schema's keys, in key order, each with
// the first key whose column it is (whose values fill it), and beside each
// key the column it reads.
struct SortColumn {
    std::string name;
    size_t field = 0;
    bool nocase = false;
    size_t firstKey = 0;
};
struct SortColumns {
    std::vector<SortColumn> columns;
    std::vector<size_t> ofKey;
};
SortColumns sortColumns(const Names& names, const FileSchema& schema);

// How a store spells a statement's parameters.
struct Parameters {
    std::string sortKey;  // the place's sort key, in a seek or a step
    std::string record;   // the place's record number, in a step
    std::string byRecord; // record r, in a read by record
    // The comparisons, as the store spells them (PostgreSQL names its own
    // catalog's, so that no search path can put another in their place).
    std::string atLeast = ">=", atMost = "<=", above = ">", below = "<", equal = "=";
};

// One key's reads; `select` is "SELECT columns FROM table" with whatever the
// store adds to make the index the one used, `column` the quoted sort key
// column.
struct KeyReads {
    std::string first, last, atOrAfter, atOrBefore, after, before;
};
KeyReads keyReads(const std::string& select, const std::string& column, const Parameters& parameters);
std::string recordRead(const std::string& select, const Parameters& parameters);

}  // namespace standin::layout
