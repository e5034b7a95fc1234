/*
 * Reads a table's schema back in dependent steps: the schema name is settled first because the
 * later queries are built from it, then lookup_fields gives the fields, and the catalog's column
 * numbers and index definitions show which keys those fields have. Fields must be read before
 * keys, since a key is a place in the field list plus a case flag. A failed query throws, so no
 * half-read schema is returned.
 */
#include "standin/postgres/table_describe.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "standin/postgres/table_writer.h"

namespace standin::postgres {

FileSchema describeTable(Connection& connection, const TableName& name) {
    if (!connection.connect()) throw StoreError(connection.lastError());
    // An empty schema is looked up along the search path, which throws when no table is found; a
    // given one comes back unchecked. The result fixes both the table and the lookup_fields beside
    // it.
    const TableName found{schemaOf(connection, name, true), name.table};
    const std::string where = " on " + connection.described();
    const std::string table = quoteIdentifier(found.schema) + "." + quoteIdentifier(found.table);
    const std::string fieldsTable = quoteIdentifier(found.schema) + ".lookup_fields";

    // to_regclass gives NULL for a missing relation instead of an error, so its absence can be
    // told from a failing query.
    Result recorded = connection.run("SELECT to_regclass($1) IS NOT NULL", {fieldsTable});
    if (!recorded) throw StoreError(connection.lastError());
    if (recorded.text(0, 0) != "t") {
        throw StoreError("no lookup_fields table beside table " + found.table + " records its fields' types and widths" +
                         where + " (lookup-sim import makes it)");
    }
    Result fields = connection.run(
        "SELECT field, type, width::text FROM " + fieldsTable + " WHERE table_name = $1 ORDER BY position", {found.table});
    if (!fields) throw StoreError(connection.lastError());
    FileSchema schema;
    for (int r = 0; r < fields.rows(); ++r) {
        FieldSpec field;
        field.name = fields.text(r, 0);
        const std::string type = fields.text(r, 1);
        field.type = type == "long" ? ValueType::Long : type == "real" ? ValueType::Real : ValueType::String;
        // Only a string's width comes from the row; a long is 4 and a real 8 whatever width was
        // recorded.
        field.width = field.type == ValueType::String ? static_cast<uint32_t>(std::stoul(fields.text(r, 2)))
                      : field.type == ValueType::Long ? 4
                                                      : 8;
        schema.fields.push_back(std::move(field));
    }
    if (schema.fields.empty()) {
        throw StoreError("lookup_fields records no field of table " + found.table + where +
                         " (lookup-sim import records them)");
    }

    // The columns by number, and the leading columns of each valid B-tree
    // index: a key is there when an index begins (sort key, _record), as
    // the check of a declared file wants it.
    Result columns = connection.run(
        "SELECT attname, attnum::text FROM pg_attribute WHERE attrelid = to_regclass($1) AND attnum > 0"
        " AND NOT attisdropped",
        {table});
    if (!columns) throw StoreError(connection.lastError());
    std::map<std::string, std::string> numberOf;
    for (int r = 0; r < columns.rows(); ++r) numberOf[columns.text(r, 0)] = columns.text(r, 1);
    Result indexes = connection.run(
        "SELECT i.indkey::text FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid"
        " JOIN pg_am am ON am.oid = c.relam WHERE i.indrelid = to_regclass($1) AND am.amname = 'btree'"
        " AND i.indisvalid AND i.indpred IS NULL AND i.indexprs IS NULL",
        {table});
    if (!indexes) throw StoreError(connection.lastError());
    std::vector<std::string> leading;  // "7 3": each index's first two columns
    for (int r = 0; r < indexes.rows(); ++r) {
        std::istringstream in(indexes.text(r, 0));
        // An index on one column leaves second empty and yields "7 ", which equals no wanted pair;
        // one on more columns still counts by its first two.
        std::string first, second;
        in >> first >> second;
        leading.push_back(first + " " + second);
    }
    // Without a record column the loop is not entered, and the fields come back with no keys.
    const auto record = numberOf.find(TableLayout::recordColumn());
    for (size_t f = 0; f < schema.fields.size() && record != numberOf.end(); ++f) {
        const FieldSpec& field = schema.fields[f];
        for (const bool nocase : {false, true}) {
            if (nocase && field.type != ValueType::String) continue;  // one column serves both
            const auto column = numberOf.find(TableLayout::sortKeyColumn(field, nocase));
            if (column == numberOf.end()) continue;
            // With the sort key column numbered 7 and _record 3 this is "7 3"; an index in the
            // other order gives "3 7" and is no key.
            const std::string wanted = column->second + " " + record->second;
            if (std::find(leading.begin(), leading.end(), wanted) != leading.end()) schema.keys.push_back({f, nocase});
        }
    }
    return schema;
}

}  // namespace standin::postgres

namespace standin {

FileSchema describePostgresTable(const std::string& conninfo, const std::string& table) {
    postgres::Connection connection(conninfo);
    return postgres::describeTable(connection, postgres::TableName{{}, table});
}

}  // namespace standin
