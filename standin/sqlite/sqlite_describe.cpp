/*
 * Rebuilds a keyed file's declaration from what the database records about one table. The field
 * rows are read first, in their recorded order, and each becomes a field of the schema. The keys
 * are then found by asking, for each field's order columns, whether the index is there, so a key
 * refers to its field by place in that list. The character set is looked up separately, over a
 * connection of its own, so a writer may commit between the two calls.
 */
#include "standin/sqlite/sqlite_describe.h"

#include "standin/sqlite/sqlite_handles.h"
#include "standin/sqlite/sqlite_schema.h"

namespace standin::sqlite {
FileSchema describeTable(const std::string& path, const std::string& table) {
    Connection connection = openDatabase(path, false);
    sqlite3* db = connection.get();
    const std::string unreadable = "cannot read database " + path;
    if (!tableExists(db, table)) throw StoreError("no table " + table + " in database " + path);
    // Checked before the query below, which could not even be prepared without the fields table
    // and would give SQLite's message instead.
    if (!tableExists(db, kFieldsTable)) throw StoreError(notAdoptedMessage(path, table));

    FileSchema schema;
    Statement fields = prepare(db,
                               std::string("SELECT field, type, width FROM ") + kFieldsTable +
                                   " WHERE table_name = ?1 ORDER BY position",
                               unreadable);
    bindText(fields.get(), 1, table);
    int rc;
    while ((rc = sqlite3_step(fields.get())) == SQLITE_ROW) {
        FieldSpec field;
        field.name = columnText(fields.get(), 0);
        const std::string type = columnText(fields.get(), 1);
        field.type = type == "long" ? ValueType::Long : type == "real" ? ValueType::Real : ValueType::String;
        // Kept at 64 bits until the range is checked: narrowed first, 4294967297 would pass as 1.
        const int64_t width = sqlite3_column_int64(fields.get(), 2);
        // A string is 1 to 65535 bytes wide; a damaged table's width is
        // not taken (4294967295 would be a field no form can hold).
        if (field.type == ValueType::String && (width < 1 || width > 65535)) {
            throw StoreError("the fields table of " + path + " gives field " + field.name + " of table " + table +
                             " the width " + std::to_string(width) +
                             ", which no string has (1 to 65535): the table is damaged");
        }
        // The recorded width counts for strings alone: a long is 4 bytes and a real 8, whatever
        // the row says.
        field.width = field.type == ValueType::String ? static_cast<uint32_t>(width)
                      : field.type == ValueType::Long ? 4
                                                      : 8;
        schema.fields.push_back(std::move(field));
    }
    // An error ends the loop as the last row does; unchecked, a partial field list would pass for
    // the whole.
    if (rc != SQLITE_DONE) throw StoreError(unreadable + ": " + lastError(db));
    if (schema.fields.empty()) throw StoreError(notAdoptedMessage(path, table));

    // A key is there when its order column has the index a read seeks in,
    // as the check of a declared file wants it.
    Statement indexed = prepare(db, keyIndexQuery(), unreadable);
    for (size_t f = 0; f < schema.fields.size(); ++f) {
        for (const bool nocase : {false, true}) {
            // A number has no case: one column serves both spellings.
            if (nocase && schema.fields[f].type != ValueType::String) continue;
            bindText(indexed.get(), 1, table);
            bindText(indexed.get(), 2, orderColumn(schema.fields[f], nocase));
            // One statement serves every column, and SQLite refuses new bindings while it stands
            // on a row.
            ResetOnExit reset(indexed.get());
            rc = sqlite3_step(indexed.get());
            if (rc == SQLITE_ROW) {
                // A string field 0 with both indexes and an indexed long field 1 give {0, false},
                // {0, true}, {1, false}.
                schema.keys.push_back({f, nocase});
            } else if (rc != SQLITE_DONE) {
                throw StoreError(unreadable + ": " + lastError(db));
            }
        }
    }
    return schema;
}

std::string describedCharset(const std::string& path, const std::string& table) {
    Connection connection = openDatabase(path, false);
    return recordedCharset(connection.get(), table, "cannot read database " + path);
}

}  // namespace standin::sqlite
