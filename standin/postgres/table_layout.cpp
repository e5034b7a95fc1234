#include "standin/postgres/table_layout.h"

#include <stdexcept>

#include "standin/keyed/database_layout.h"
#include "standin/postgres/connection.h"

namespace standin::postgres {

// What PostgreSQL tables call things; the rest of the layout is every
// database store's (standin/keyed/database_layout.h).
const layout::Names TableLayout::kNames{"_sort_", "_sortnc_", "lookup_fields"};

namespace {

// Parameters in binary form, typed where the planner must know them. Every
// function, operator, type and collation the layout and the reads name is
// the catalog's own, named with its schema: a search path that puts another
// schema first (an `upper` of someone else's) changes nothing they do.
const layout::Parameters kParameters{"$1::pg_catalog.bytea", "$2::bigint", "$1::bigint",
                                     "OPERATOR(pg_catalog.>=)", "OPERATOR(pg_catalog.<=)",
                                     "OPERATOR(pg_catalog.>)", "OPERATOR(pg_catalog.<)",
                                     "OPERATOR(pg_catalog.=)"};

// The catalog's own operator.
std::string catalogOperator(const char* op) { return std::string("OPERATOR(pg_catalog.") + op + ")"; }

}  // namespace

TableLayout::TableLayout(const FileSchema& schema, TableName name) : schema_(schema), name_(std::move(name)) {
    if (name_.schema.empty()) throw StoreError("a table's schema must be known");
    if (name_.table.empty() || name_.table.size() > kLongestTableName || name_.schema.size() > kLongestTableName) {
        throw StoreError("table name " + name_.table + " is longer than the " + std::to_string(kLongestTableName) +
                         " bytes PostgreSQL takes");
    }
    for (size_t i = 0; i < schema_.fields.size(); ++i) {
        const FieldSpec& field = schema_.fields[i];
        // Sizes are in bytes, not characters. A 56-byte name would make a 64-byte _sortnc_ column,
        // which PostgreSQL cuts to 63, so a catalog lookup by the full name would miss it.
        if (field.name.size() > kLongestFieldName) {
            throw StoreError("field name " + field.name + " is longer than the " + std::to_string(kLongestFieldName) +
                                 " bytes a PostgreSQL table takes",
                             StoreError::Part::Field, i);
        }
    }
    // Columns are distinct while ofKey holds one place per key, so keys can share a column. The
    // loop below keeps the order, because those places index sortColumns_.
    layout::SortColumns columns = layout::sortColumns(kNames, schema_);
    for (layout::SortColumn& column : columns.columns) {
        sortColumns_.push_back({std::move(column.name), column.field, column.nocase});
    }
    keySortColumn_ = std::move(columns.ofKey);
}

// Quoting keeps letter case: Orders in public becomes "public"."Orders", where a bare Orders would
// be folded to orders.
std::string TableLayout::table() const { return quoteIdentifier(name_.schema) + "." + quoteIdentifier(name_.table); }

std::string TableLayout::fieldsTable() const {
    return quoteIdentifier(name_.schema) + "." + quoteIdentifier(kNames.fieldsTable);
}

std::string TableLayout::countsTable() const {
    return quoteIdentifier(name_.schema) + "." + quoteIdentifier(layout::kCountsTable);
}

std::string TableLayout::charsetsTable() const {
    return quoteIdentifier(name_.schema) + "." + quoteIdentifier(layout::kCharsetsTable);
}

// standard_conforming_strings (the default since PostgreSQL 9.1): only the
// quote is doubled.
using layout::literal;

// The order matters: keepCount takes the insert, delete and truncate names by place.
std::vector<std::string> TableLayout::countTriggers() {
    return {"_lookupfield_count_insert", "_lookupfield_count_delete", "_lookupfield_count_truncate"};
}

std::vector<std::string> TableLayout::keepCount(uint32_t records) const {
    const std::string schema = quoteIdentifier(name_.schema);
    const std::string function = schema + "._lookupfield_count()";
    const std::vector<std::string> triggers = countTriggers();
    // One statement per change, not one per row: a bulk delete by another
    // program costs one update of the count. SECURITY DEFINER, so that a
    // program allowed to change the table need not be allowed to change the
    // counts; the search path is pinned for the same reason.
    return {
        "CREATE TABLE IF NOT EXISTS " + countsTable() +
            " (table_name pg_catalog.text NOT NULL PRIMARY KEY, records bigint NOT NULL)",
        "INSERT INTO " + countsTable() + " (table_name, records) VALUES (" + literal(name_.table) + ", " +
            std::to_string(records) + ") ON CONFLICT (table_name) DO UPDATE SET records = excluded.records",
        "CREATE OR REPLACE FUNCTION " + function +
            " RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $body$\n"
            "DECLARE change bigint;\n"
            "BEGIN\n"
            "  IF TG_OP = 'INSERT' THEN SELECT count(*) INTO change FROM new_rows;\n"
            "  ELSIF TG_OP = 'DELETE' THEN SELECT -count(*) INTO change FROM old_rows;\n"
            "  END IF;\n"
            "  IF TG_OP = 'TRUNCATE' THEN\n"
            "    EXECUTE format('UPDATE %I._lookupfield_counts SET records = 0 WHERE table_name = $1', TG_TABLE_SCHEMA)"
            " USING TG_TABLE_NAME;\n"
            "  ELSE\n"
            "    EXECUTE format('UPDATE %I._lookupfield_counts SET records = records + $1 WHERE table_name = $2',"
            " TG_TABLE_SCHEMA) USING change, TG_TABLE_NAME;\n"
            "  END IF;\n"
            "  RETURN NULL;\n"
            "END\n$body$",
        "CREATE TRIGGER " + triggers[0] + " AFTER INSERT ON " + table() +
            " REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION " + function,
        "CREATE TRIGGER " + triggers[1] + " AFTER DELETE ON " + table() +
            " REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION " + function,
        "CREATE TRIGGER " + triggers[2] + " AFTER TRUNCATE ON " + table() + " FOR EACH STATEMENT EXECUTE FUNCTION " +
            function,
    };
}

std::vector<std::string> TableLayout::recordCharset() const {
    return {
        "CREATE TABLE IF NOT EXISTS " + charsetsTable() +
            " (table_name pg_catalog.text NOT NULL PRIMARY KEY, charset pg_catalog.text NOT NULL)",
        "INSERT INTO " + charsetsTable() + " (table_name, charset) VALUES (" + literal(name_.table) + ", " +
            literal(charsetName(charset_)) + ") ON CONFLICT (table_name) DO UPDATE SET charset = excluded.charset",
    };
}

std::string TableLayout::selectCharset() const {
    return "SELECT charset FROM " + charsetsTable() + " WHERE table_name " + catalogOperator("=") + " " +
           literal(name_.table) + "::pg_catalog.text";
}

std::string TableLayout::sortKeyColumn(const FieldSpec& field, bool nocase) {
    return layout::sortColumn(kNames, field, nocase);
}

// Case matters for strings only: a long field Qty gives _key_Qty with nocase or without.
std::string TableLayout::formerSortKeyColumn(const FieldSpec& field, bool nocase) {
    const bool folded = nocase && field.type == ValueType::String;
    return (folded ? "_nocase_" : "_key_") + field.name;
}

std::string TableLayout::sortKeyExpression(const FieldSpec& field, bool nocase) {
    const std::string column = quoteIdentifier(sortKeyColumn(field, nocase));
    if (field.type != ValueType::String) return column;
    // Written as the server writes it back (pg_get_indexdef) where the
    // search path is the catalog alone, but for the schema names, so that
    // the check can compare the two.
    const std::string text = nocase ? "pg_catalog.upper((" + quoteIdentifier(field.name) + " COLLATE pg_catalog.\"C\"))"
                                    : quoteIdentifier(field.name);
    return "COALESCE(" + column + ", (pg_catalog.decode(" + text + ", 'escape'::pg_catalog.text) " +
           catalogOperator("||") + " '\\x1f'::pg_catalog.bytea))";
}

namespace {

// Spacing, brackets and identifier quotes dropped, the catalog's schema
// name and OPERATOR() around the catalog's operators, and casts to text:
// what is left names the same functions of the same columns in the same
// order. The server writes the index back (indexesOf) where only the catalog is on
// the search path, so a function of any other schema keeps its schema.
std::string bare(std::string_view written) {
    std::string out;
    for (char c : written) {
        if (c != ' ' && c != '(' && c != ')' && c != '"') out += c;
    }
    // A varchar or char column is written cast to text (`name::text`),
    // which the functions take it as: the same expression.
    for (const std::string_view noise : {std::string_view("OPERATORpg_catalog."), std::string_view("pg_catalog."),
                                         std::string_view("::text")}) {
        for (size_t at = out.find(noise); at != std::string::npos; at = out.find(noise, at)) out.erase(at, noise.size());
    }
    return out;
}

}  // namespace

bool TableLayout::isSortKeyExpression(std::string_view written, const FieldSpec& field, bool nocase) {
    return bare(written) == bare(sortKeyExpression(field, nocase));
}

bool TableLayout::derivesSortKey(std::string_view kept, std::string_view storedKey, bool nocase) {
    // decode(..., 'escape') gives a text's bytes as they are but for a
    // backslash; upper under "C" changes a to z alone. Controls and bytes
    // above 0x7E are left to the stored sort key, whose escapes they may
    // need.
    if (storedKey.size() != kept.size() + 1 || storedKey.back() != '\x1f') return false;
    for (size_t i = 0; i < kept.size(); ++i) {
        const char c = kept[i];
        if (c < 0x20 || c > 0x7E || c == '\\') return false;
        const char derived = nocase && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (storedKey[i] != derived) return false;
    }
    return true;
}

std::string TableLayout::bytesColumn(const FieldSpec& field) { return "_bytes_" + field.name; }

const char* TableLayout::sqlType(ValueType type) {
    switch (type) {
        case ValueType::String:
            return "text";
        case ValueType::Long:
            return "integer";
        case ValueType::Real:
            return "double precision";
    }
    return "text";
}

bool TableLayout::holdsField(std::string_view columnType, ValueType type) {
    if (columnType == sqlType(type)) return true;
    return type == ValueType::String &&
           (columnType.starts_with("character varying") || columnType == "character" || columnType.starts_with("character("));
}

const char* TableLayout::typeWord(ValueType type) { return layout::typeWord(type); }

std::string TableLayout::createTable() const {
    std::string sql = "CREATE TABLE " + table() + " (";
    for (const FieldSpec& field : schema_.fields) {
        const bool text = field.type == ValueType::String;
        sql += quoteIdentifier(field.name) + " " + (text ? "pg_catalog.text" : sqlType(field.type)) + " NOT NULL, ";
    }
    for (const FieldSpec& field : schema_.fields) {
        if (field.type == ValueType::String) sql += quoteIdentifier(bytesColumn(field)) + " pg_catalog.bytea, ";
    }
    sql += std::string(recordColumn()) + " bigint NOT NULL";
    // A string's sort key column is NULL where its text derives it.
    for (const SortColumn& column : sortColumns_) {
        const bool string = schema_.fields[column.field].type == ValueType::String;
        sql += ", " + quoteIdentifier(column.name) + (string ? " pg_catalog.bytea" : " pg_catalog.bytea NOT NULL");
    }
    sql += ")";
    return sql;
}

std::string TableLayout::createFieldsTable() const {
    return "CREATE TABLE IF NOT EXISTS " + fieldsTable() +
           " (table_name pg_catalog.text NOT NULL, position integer NOT NULL, field pg_catalog.text NOT NULL,"
           " type pg_catalog.text NOT NULL CHECK (type OPERATOR(pg_catalog.=) ANY"
           " (ARRAY['string', 'long', 'real']::pg_catalog.text[])), width integer NOT NULL,"
           " PRIMARY KEY (table_name, field))";
}

std::vector<std::string> TableLayout::createIndexes() const {
    std::vector<std::string> sql{"ALTER TABLE " + table() + " ADD PRIMARY KEY (" + recordColumn() +
                                 ") WITH (fillfactor = 100)"};
    for (std::string& index : createKeyIndexes()) sql.push_back(std::move(index));
    return sql;
}

std::vector<std::string> TableLayout::recordFields() const {
    std::vector<std::string> sql{createFieldsTable(), "DELETE FROM " + fieldsTable() + " WHERE table_name " +
                                                          catalogOperator("=") + " " + literal(name_.table) +
                                                          "::pg_catalog.text"};
    for (size_t i = 0; i < schema_.fields.size(); ++i) {
        const FieldSpec& field = schema_.fields[i];
        sql.push_back("INSERT INTO " + fieldsTable() + " (table_name, position, field, type, width) VALUES (" +
                      literal(name_.table) + ", " + std::to_string(i + 1) + ", " + literal(field.name) + ", " +
                      literal(typeWord(field.type)) + ", " + std::to_string(field.width) + ")");
    }
    return sql;
}

std::vector<std::string> TableLayout::createKeyIndexes() const {
    std::vector<std::string> sql;
    for (const SortColumn& column : sortColumns_) {
        // PostgreSQL names the index after the table and column, uniquely.
        const std::string key = sortKeyExpression(schema_.fields[column.field], column.nocase);
        sql.push_back("CREATE INDEX ON " + table() + " ((" + key + "), " + recordColumn() + ") WITH (fillfactor = 100)");
    }
    return sql;
}

std::string TableLayout::copyInto() const {
    std::string columns;
    auto add = [&](const std::string& column) {
        if (!columns.empty()) columns += ", ";
        columns += column;
    };
    for (const FieldSpec& field : schema_.fields) add(quoteIdentifier(field.name));
    for (const FieldSpec& field : schema_.fields) {
        if (field.type == ValueType::String) add(quoteIdentifier(bytesColumn(field)));
    }
    add(recordColumn());
    for (const SortColumn& column : sortColumns_) add(quoteIdentifier(column.name));
    return "COPY " + table() + " (" + columns + ") FROM STDIN WITH (FORMAT binary, FREEZE)";
}

// Sort key columns are left out of what a read returns. Each entry can end in a comma because
// _record always follows.
std::string TableLayout::rowColumns() const {
    std::string columns;
    for (const FieldSpec& field : schema_.fields) columns += quoteIdentifier(field.name) + ", ";
    for (const FieldSpec& field : schema_.fields) {
        if (field.type == ValueType::String) columns += quoteIdentifier(bytesColumn(field)) + ", ";
    }
    return columns + recordColumn();
}

layout::KeyReads TableLayout::keyReads(size_t key) const {
    const SortColumn& column = sortColumns_[keySortColumn_.at(key)];
    // The index's own expression, so that the planner reads that index.
    const std::string sortKey = "(" + sortKeyExpression(schema_.fields[column.field], column.nocase) + ")";
    return layout::keyReads("SELECT " + rowColumns() + " FROM " + table(), sortKey, kParameters);
}

std::string TableLayout::selectEnd(size_t key, bool last) const {
    const layout::KeyReads reads = keyReads(key);
    return last ? reads.last : reads.first;
}

std::string TableLayout::selectSeek(size_t key, bool forward) const {
    const layout::KeyReads reads = keyReads(key);
    return forward ? reads.atOrAfter : reads.atOrBefore;
}

// Needs the record number beside the sort key: among records with equal keys, the key alone could
// not say where to go on from.
std::string TableLayout::selectStep(size_t key, bool forward) const {
    const layout::KeyReads reads = keyReads(key);
    return forward ? reads.after : reads.before;
}

// The record number is $1 here but $2 in a step, so kParameters has an entry for each.
std::string TableLayout::selectRecord() const {
    return layout::recordRead("SELECT " + rowColumns() + " FROM " + table(), kParameters);
}

std::string TableLayout::selectKeptCount() const {
    return "SELECT records FROM " + countsTable() + " WHERE table_name " + catalogOperator("=") + " " +
           literal(name_.table) + "::pg_catalog.text";
}

std::string TableLayout::selectCountedRows() const { return "SELECT pg_catalog.count(*) FROM " + table(); }

}  // namespace standin::postgres
