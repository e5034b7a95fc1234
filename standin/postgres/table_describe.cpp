/*
 * Rebuilds a keyed file's declaration from its database table, or reads the character set the
 * table records. The schema is settled first, then a HeldTable keeps the table in place while the
 * catalog, lookup_fields and the indexes are read in turn inside its transaction. The fields must
 * be read before the indexes, because indexesOf recognises a sort key expression by comparing it
 * with those fields. Failures leave as StoreError, and the transaction is rolled back on return
 * and on a throw alike. The two functions at the end open a connection of their own for one call.
 */
#include "standin/postgres/table_describe.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "standin/postgres/table_check.h"
#include "standin/postgres/table_writer.h"
#include "standin/values/charset.h"

namespace standin::postgres {

FileSchema describeTable(Connection& connection, const TableName& name) {
    if (!connection.connect()) throw StoreError(connection.lastError());
    const TableName found{schemaOf(connection, name, true), name.table};
    const std::string where = " on " + connection.described();
    const std::string table = quoteIdentifier(found.schema) + "." + quoteIdentifier(found.table);
    const std::string fieldsTable = quoteIdentifier(found.schema) + ".lookup_fields";

    // The table held from now on: an import replacing it meanwhile is
    // waited for, and what follows reads the table that then stands.
    const HeldTable held(connection, table);
    // Asked before oid(): when the server fails while locking, oid() may still hold the number
    // found before the lock.
    if (!held.ok()) throw StoreError(connection.lastError());
    if (held.oid().empty()) throw StoreError("table " + found.table + " does not exist" + where);
    // A table of an application's, neither imported nor adopted, says so
    // and what to do.
    Result numbered = connection.run(
        "SELECT pg_catalog.count(*) FROM pg_catalog.pg_attribute WHERE attrelid OPERATOR(pg_catalog.=) $1::pg_catalog.oid"
        " AND attname OPERATOR(pg_catalog.=) $2::pg_catalog.name AND NOT attisdropped",
        {held.oid(), TableLayout::recordColumn()});
    if (!numbered || numbered.rows() != 1) throw StoreError(connection.lastError());
    if (numbered.text(0, 0) == "0") throw StoreError(notAdoptedMessage(connection, found.table));

    Result recorded =
        connection.run("SELECT pg_catalog.to_regclass($1::pg_catalog.text) IS NOT NULL", {fieldsTable});
    if (!recorded) throw StoreError(connection.lastError());
    if (recorded.text(0, 0) != "t") {
        throw StoreError("no lookup_fields table beside table " + found.table + " records its fields' types and widths" +
                         where + " (lookup-sim import makes it)");
    }
    Result fields = connection.run(
        "SELECT field, type, width::pg_catalog.text FROM " + fieldsTable +
            " WHERE table_name OPERATOR(pg_catalog.=) $1::pg_catalog.text ORDER BY position",
        {found.table});
    if (!fields) throw StoreError(connection.lastError());
    FileSchema schema;
    // Rows come by position, so a field's place in schema.fields is the place the keys below refer
    // to.
    for (int r = 0; r < fields.rows(); ++r) {
        FieldSpec field;
        field.name = fields.text(r, 0);
        const std::string type = fields.text(r, 1);
        // Any word but "long" and "real" is taken as a string, and so must pass the width check
        // below.
        field.type = type == "long" ? ValueType::Long : type == "real" ? ValueType::Real : ValueType::String;
        // An integer column; a damaged or hand-edited row's width outside a
        // string's 1 to 65535 is not taken.
        const int64_t width = std::strtoll(fields.text(r, 2).c_str(), nullptr, 10);
        if (field.type == ValueType::String && (width < 1 || width > 65535)) {
            throw StoreError("lookup_fields gives field " + field.name + " of table " + found.table + " the width " +
                             fields.text(r, 2) + ", which no string has (1 to 65535)");
        }
        // A number's width follows from its type, 4 or 8, whatever the row records.
        field.width = field.type == ValueType::String ? static_cast<uint32_t>(width)
                      : field.type == ValueType::Long ? 4
                                                      : 8;
        schema.fields.push_back(std::move(field));
    }
    if (schema.fields.empty()) {
        throw StoreError("lookup_fields records no field of table " + found.table + where +
                         " (lookup-sim import records them)");
    }

    // The leading columns of each valid B-tree index: a key is there when
    // an index begins (sort key, _record), as the check of a declared file
    // wants it.
    std::string error;
    const std::optional<std::vector<layout::TableIndex>> indexes = indexesOf(connection, held.oid(), schema.fields, error);
    if (!indexes) throw StoreError(error);
    for (size_t f = 0; f < schema.fields.size(); ++f) {
        const FieldSpec& field = schema.fields[f];
        for (const bool nocase : {false, true}) {
            if (nocase && field.type != ValueType::String) continue;  // one column serves both
            // For a string field NAME the pairs sought are (_sort_NAME, _record) and
            // (_sortnc_NAME, _record). indexesOf gives those names to indexes on the derived
            // expression; a string's sort key column indexed as it is comes back as "(the stored
            // ...)" and matches neither.
            const std::vector<std::string> wanted{TableLayout::sortKeyColumn(field, nocase), TableLayout::recordColumn()};
            for (const layout::TableIndex& index : *indexes) {
                // The size is tested first because std::equal would read past the end of a
                // one-column index. Further columns after _record do no harm.
                if (index.columns.size() >= 2 && std::equal(wanted.begin(), wanted.end(), index.columns.begin())) {
                    schema.keys.push_back({f, nocase});
                    // A second index on the same pair must not declare the key twice.
                    break;
                }
            }
        }
    }
    return schema;
}

}  // namespace standin::postgres

namespace standin {

FileSchema describePostgresTable(const std::string& conninfo, const std::string& table) {
    postgres::Connection connection(conninfo);
    // The empty schema leaves the search path to find the table; the name is passed whole, not
    // split at a dot.
    return postgres::describeTable(connection, postgres::TableName{{}, table});
}

std::string describedPostgresCharset(const std::string& conninfo, const std::string& table) {
    postgres::Connection connection(conninfo);
    if (!connection.connect()) throw StoreError(connection.lastError());
    const postgres::TableName found{postgres::schemaOf(connection, {{}, table}, true), table};
    // The layout refuses an empty schema name, hence schemaOf before it. It needs no fields here,
    // since the charset query uses only the schema and table names.
    const postgres::TableLayout layout(FileSchema{}, found);
    const std::optional<std::string> recorded = postgres::tableCharset(connection, layout);
    // No value means the server failed; an empty string is an answer, given when the charsets
    // table or this table's row is absent.
    if (!recorded) throw StoreError(connection.lastError());
    return *recorded;
}

}  // namespace standin
