// What keeps a table right while other programs write it with plain SQL
// (the sqlite3 shell, an application's own library): triggers, written in
// SQLite's own SQL with built-in functions only, so that any connection
// runs them without loading anything.
//
// - Order: after a row is inserted, or a key's field of it updated, a
//   trigger sets the row's sort key columns from its values exactly as the
//   runtime would (sort_key.h). Where SQLite's own SQL cannot do that, the
//   trigger refuses the write (RAISE(ABORT)) with a message that names the
//   rule, so that no row is ever accepted and then out of order. It
//   refuses: a text with a character Windows-1252 lacks, a 0x00 or a blank
//   right before a control character within the field's width (what the
//   runtime's blank padding decides); a blob in a string field; in a long
//   a value that is no whole number of 32 bits; any write of a real's key
//   (its sort key is the number's bits, which SQLite's SQL cannot give).
// - Count: the record count's triggers see a row that INSERT OR REPLACE or
//   UPDATE OR REPLACE put in another's place (SQLite runs no delete trigger
//   for it unless recursive triggers are on): the BEFORE trigger notes how
//   many rows the new one replaces, the AFTER trigger takes them off.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "standin/keyed/record_store.h"
#include "standin/values/charset.h"

namespace standin::sqlite {

// The sort key that the runtime stores for `value` (an SQL expression of
// the row, such as NEW."name") of the key's field, in SQL: the first step
// from the value, each later one from what the step before gave, written
// `@` (SQLite's parser takes no single expression that long).
std::vector<std::string> sortKeySteps(const FieldSpec& field, bool nocase, const std::string& value,
                                      Charset charset = Charset::Windows1252);
// Beside each step, the condition on the value under which it changes
// anything (empty: it may always): the steps a text without one of the
// characters they map can go without.
std::vector<std::string> sortKeyStepGuards(const FieldSpec& field, bool nocase, const std::string& value,
                                           Charset charset = Charset::Windows1252);

// The statements that make the order triggers of the table; `thisRow`
// picks the row just written out of the table (its record number, or for
// an adopted table its rowid). In a UTF-8 table (`charset`) a text is its
// own bytes, upper-cased character by character as upperInPlace does; what
// SQLite's SQL cannot cut there, a text longer than the field's width in
// bytes, is refused.
std::vector<std::string> orderTriggers(const FileSchema& schema, const std::string& table,
                                       const std::string& thisRow = "_record = NEW._record",
                                       Charset charset = Charset::Windows1252);
std::string orderTriggerName(const std::string& table, bool insert);

// Which rows a row the table is given may take the place of (by INSERT OR
// REPLACE or UPDATE OR REPLACE): its unique columns, as SQL conditions on
// NEW. An imported table has one, _record.
struct UniqueColumns {
    std::string insert = "_record = NEW._record";  // the rows an insert replaces
    std::string updateOf = "_record";              // the columns whose update can replace rows
    std::string update = "_record = NEW._record AND NEW._record <> OLD._record";
};

// The statements that make the count triggers of the table (the counts
// table and its row are there already).
std::vector<std::string> countTriggers(const std::string& table, const UniqueColumns& unique = {});

// Makes the order triggers, in the open transaction, for a table of the
// process's character set.
void makeWriteRules(sqlite3* db, const FileSchema& schema, const std::string& table,
                    const std::string& thisRow = "_record = NEW._record");

}  // namespace standin::sqlite
