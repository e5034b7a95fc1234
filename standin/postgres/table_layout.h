// How a keyed file sits in a PostgreSQL table, and the SQL that reads it.
//
// One row a record: a column per field named after it (UTF-8 `text` for a
// string, `integer` for a long, `double precision` for a real), so that psql
// shows the records as they are; `_record`, the record number (bigint, the
// primary key); per string field `_bytes_<field>`, its exact Windows-1252
// bytes, NULL unless the text column cannot hold them (a 0x00 byte, or one
// of the five bytes Windows-1252 leaves undefined); and per key a sort key
// column (`_sort_<field>`, or `_sortnc_<field>` for a nocase key) of bytea
// for the stored sort key (sort_key.h: as long as the value, not the
// field), with a B-tree index on (sort key, _record). bytea compares
// bytewise, so the index order is the key order, ties by record number. The
// names this layout adds begin with `_`, which no field name does. The
// indexes are packed full (fillfactor 100): a lookup table is mostly read.
//
// A string key's sort key is most often its text's bytes (upper-cased for
// nocase) and the end byte 0x1F: printable ASCII without a backslash. Such a
// row leaves the sort key column NULL, and the key's index is on the
// expression (sortKeyExpression) that gives the stored sort key where there
// is one, else derives it from the text with built-in functions only
// (decode, and upper under the "C" collation, which upper-cases ASCII
// alone). The table is then a fifth smaller, and every read is still one
// seek of that index; psql, pg_dump and amcheck read it as any other.
// COALESCE evaluates decode only for a row without its sort key, so a text
// with a backslash (which decode would refuse) always keeps its own; another
// program that adds such a row without one gets decode's error, not a row
// out of order.
//
// Tables made before the sort keys were stored at their value's length had
// `_key_`/`_nocase_` columns of padded keys, and tables made before the
// derived sort keys had a string's sort key column NOT NULL and indexed as
// it is: the check says to import either again.
//
// Each field's type and width is a row of `lookup_fields` in the table's
// schema, so that a declared file can be checked against the table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "standin/keyed/database_layout.h"
#include "standin/keyed/record_store.h"
#include "standin/values/charset.h"

namespace standin::postgres {

struct TableName {
    std::string schema;  // empty: the first schema of the search path
    std::string table;
};

// The longest field name a layout takes: its longest column name
// (`_sortnc_` and the name) must fit PostgreSQL's 63 bytes.
constexpr size_t kLongestFieldName = 55;
constexpr size_t kLongestTableName = 63;

class TableLayout {
  public:
    // `name.schema` must be known (not empty). Throws StoreError for a name
    // PostgreSQL would cut.
    TableLayout(const FileSchema& schema, TableName name);

    const FileSchema& schema() const { return schema_; }
    // The character set of the table's texts and sort keys: the process's
    // when the layout is made.
    Charset charset() const { return charset_; }
    const TableName& name() const { return name_; }
    std::string table() const;        // "schema"."table"
    std::string fieldsTable() const;  // "schema".lookup_fields
    // Each table's record count, kept by triggers on the table as rows come
    // and go: "schema"._lookupfield_counts.
    std::string countsTable() const;
    // Each table's character set (database_check.h):
    // "schema"._lookupfield_charsets.
    std::string charsetsTable() const;
    // Making it if need be and recording the table's set there.
    std::vector<std::string> recordCharset() const;
    // Reading it: the set's name, no row for a table made before.
    std::string selectCharset() const;

    static const layout::Names kNames;
    static std::string sortKeyColumn(const FieldSpec& field, bool nocase);
    // The column a table made before stored sort keys had for the key.
    static std::string formerSortKeyColumn(const FieldSpec& field, bool nocase);
    static std::string bytesColumn(const FieldSpec& field);
    static const char* recordColumn() { return layout::kRecordColumn; }
    static const char* sqlType(ValueType type);
    // Whether a column of this type (as format_type writes it) holds a
    // field of that type as reads take it: a string's column may also be
    // varchar or char (an application's own table), whose binary form is
    // text's.
    static bool holdsField(std::string_view columnType, ValueType type);
    static const char* typeWord(ValueType type);  // as lookup_fields writes it

    // The distinct sort key columns, each with the key's field and case.
    struct SortColumn {
        std::string name;
        size_t field = 0;
        bool nocase = false;
    };
    const std::vector<SortColumn>& sortColumns() const { return sortColumns_; }
    size_t sortColumnOfKey(size_t key) const { return keySortColumn_[key]; }

    // What a key's index orders by: for a string, its stored sort key, else
    // the one derived from its text; for a number, its sort key column.
    static std::string sortKeyExpression(const FieldSpec& field, bool nocase);
    // Whether an index column as pg_get_indexdef writes it is that
    // expression (the server's spacing, brackets and quotes aside).
    static bool isSortKeyExpression(std::string_view written, const FieldSpec& field, bool nocase);
    // Whether the expression derives `storedKey`, the stored sort key of a
    // string whose bytes without their trailing blanks are `kept`: the row
    // then leaves the sort key column NULL.
    static bool derivesSortKey(std::string_view kept, std::string_view storedKey, bool nocase);

    // --- building ----------------------------------------------------------
    std::string createTable() const;
    std::string createFieldsTable() const;
    std::vector<std::string> createIndexes() const;  // after the rows are in
    // Each key's index alone, without the one on _record.
    std::vector<std::string> createKeyIndexes() const;
    // What records the fields' types and widths in the fields table (made
    // if need be), any former rows of the table's replaced.
    std::vector<std::string> recordFields() const;
    // After the rows are in: the count recorded and the triggers that keep it.
    std::vector<std::string> keepCount(uint32_t records) const;
    // The names of those triggers, for the check of an existing table.
    static std::vector<std::string> countTriggers();
    // The columns COPY fills, in this order: each field, each string field's
    // exact bytes, _record, each sort key column.
    std::string copyInto() const;

    // --- reading: every statement returns the row as rowColumns() says ----
    // The columns a read returns: each field, each string field's exact
    // bytes, then _record.
    std::string rowColumns() const;
    std::string selectEnd(size_t key, bool last) const;
    std::string selectSeek(size_t key, bool forward) const;  // $1 sort key
    std::string selectStep(size_t key, bool forward) const;  // $1 sort key, $2 record
    std::string selectRecord() const;                        // $1 record
    // The kept count (one row), or the rows counted, for a table made before
    // the count was kept.
    std::string selectKeptCount() const;
    std::string selectCountedRows() const;

  private:
    layout::KeyReads keyReads(size_t key) const;

    FileSchema schema_;
    TableName name_;
    Charset charset_ = processCharset();
    std::vector<SortColumn> sortColumns_;
    std::vector<size_t> keySortColumn_;
};

}  // namespace standin::postgres
