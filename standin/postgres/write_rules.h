// What keeps a table's key order right while other programs write it with
// plain SQL (psql, an application's own driver): a row trigger, BEFORE
// INSERT OR UPDATE, in PL/pgSQL (part of every PostgreSQL server), that
// sets each sort key column from the row's values exactly as the runtime
// would (sort_key.h), whatever the writer put there:
// - a string's text becomes its Windows-1252 bytes (a character that has
//   none is `?`, as the runtime reads it), cut to the field's width, then
//   the stored sort key's escapes; NULL where the index derives the same
//   key from the text itself (table_layout.h);
// - a long's and a real's sort key are their bytes with the sign flipped
//   (int4send, float8send), NaN lowest and -0 as +0;
// - a string's exact bytes column goes back to NULL when an update changes
//   the text and not it, so that the new text is what reads give.
// PostgreSQL can do all of that in its own SQL: nothing is refused. The
// trigger function is one per table (its columns are named in it), in the
// table's schema; two helper functions are shared by the schema's tables.
#pragma once

#include <string>
#include <vector>

#include "standin/postgres/table_layout.h"

namespace standin::postgres {

// The statements that make the table's order trigger and its functions.
std::vector<std::string> orderRules(const TableLayout& layout);
// The functions alone, shared by the schema's tables: made (or made
// again, the same) by each table's rules.
std::vector<std::string> keyFunctions(const TableLayout& layout);
// Each of them as DROP FUNCTION names it (schema-qualified, quoted, with
// its argument types).
std::vector<std::string> keyFunctionSignatures(const TableLayout& layout);
// The stored sort key of sort key column `column` of a row, as the order
// trigger sets it: `row` is "NEW." in the trigger, "" in an UPDATE of the
// table's own rows.
std::string sortKeyCall(const TableLayout& layout, const TableLayout::SortColumn& column, const std::string& row);
// Where that call gives NULL (the key's index derives the sort key from
// the text itself: printable ASCII without a backslash, no trailing blank,
// within the width), said with built-in functions only, so that an UPDATE
// of many rows calls the function only for the others. Empty for a number's
// column, whose sort key is always stored.
std::string derivedSortKeyCondition(const TableLayout& layout, const TableLayout::SortColumn& column,
                                    const std::string& row);
// PostgreSQL's names are at most 63 bytes: a longer one is cut (at a
// character's start) and told apart from others cut the same by a hash of
// the whole.
std::string nameWithin63(const std::string& name);
// The trigger's name, and its function's (schema-qualified, quoted).
extern const char* const kOrderTrigger;
std::string orderFunction(const TableLayout& layout);

}  // namespace standin::postgres
