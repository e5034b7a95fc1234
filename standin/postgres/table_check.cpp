#include "standin/postgres/table_check.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <vector>

#include "standin/keyed/adoption.h"
#include "standin/keyed/database_check.h"

namespace standin::postgres {
namespace {

struct Column {
    std::string type;
    int number = 0;
    bool notNull = false;
};

// A width as the fields table holds it; anything else is no width a field
// has, so it never agrees.
int64_t wholeNumber(const std::string& text) {
    int64_t n = -1;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), n);
    return failed == std::errc() && end == text.data() + text.size() ? n : -1;
}

}  // namespace

std::optional<std::vector<layout::TableIndex>> indexesOf(Connection& connection, const std::string& oid,
                                                         const std::vector<FieldSpec>& fields, std::string& error) {
    // One row per key column of each valid B-tree index, in order: the
    // column's number (0 for an expression) and the column as the server
    // writes it.
    // Written back where the search path is the catalog alone: a function
    // of any other schema is written with its schema, and so never taken
    // for the catalog's (TableLayout::isSortKeyExpression).
    const bool own = connection.run("BEGIN") && connection.run("SET LOCAL search_path = pg_catalog, pg_temp");
    if (!own) {
        error = connection.lastError();
        connection.run("ROLLBACK");
        return std::nullopt;
    }
    Result listed = connection.run(
        "SELECT c.relname, i.indkey[k - 1]::text, pg_get_indexdef(i.indexrelid, k, false),"
        " (SELECT attname FROM pg_attribute WHERE attrelid = i.indrelid AND attnum = i.indkey[k - 1])"
        " FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_am am ON am.oid = c.relam"
        " CROSS JOIN LATERAL generate_series(1, i.indnkeyatts) AS k"
        " WHERE i.indrelid = $1::oid AND am.amname = 'btree' AND i.indisvalid AND i.indpred IS NULL"
        " ORDER BY c.relname, k",
        {oid});
    if (!listed) error = connection.lastError();
    connection.run(listed ? "COMMIT" : "ROLLBACK");
    if (!listed) return std::nullopt;
    auto nameOf = [&](int r) -> std::string {
        if (listed.text(r, 1) != "0") {
            const std::string name = listed.isNull(r, 3) ? std::string() : listed.text(r, 3);
            // A string's sort key column indexed as it is: the layout before
            // derived sort keys, whose index the reads no longer use.
            for (const FieldSpec& field : fields) {
                if (field.type != ValueType::String) continue;
                for (const bool nocase : {false, true}) {
                    if (name == TableLayout::sortKeyColumn(field, nocase)) return "(the stored " + name + ")";
                }
            }
            return name;
        }
        const std::string written = listed.text(r, 2);
        for (const FieldSpec& field : fields) {
            for (const bool nocase : {false, true}) {
                if (field.type == ValueType::String && TableLayout::isSortKeyExpression(written, field, nocase)) {
                    return TableLayout::sortKeyColumn(field, nocase);
                }
            }
        }
        return "(" + written + ")";
    };
    std::vector<layout::TableIndex> indexes;
    for (int r = 0; r < listed.rows(); ++r) {
        if (indexes.empty() || indexes.back().name != listed.text(r, 0)) indexes.push_back({listed.text(r, 0), {}});
        indexes.back().columns.push_back(nameOf(r));
    }
    return indexes;
}

std::optional<StoreError> checkTable(Connection& connection, const TableLayout& layout) {
    using Part = StoreError::Part;
    auto wrongFile = [](std::string message) { return StoreError(std::move(message)); };
    const std::string table = layout.name().table;
    const std::string where = " on " + connection.described();
    if (!connection.connect()) return wrongFile(connection.lastError());

    Result found = connection.run("SELECT to_regclass($1)::oid::text", {layout.table()});
    if (!found) return wrongFile(connection.lastError());
    if (found.isNull(0, 0)) return wrongFile("table " + table + " does not exist" + where);
    const std::string oid = found.text(0, 0);

    // Widths and sort keys are the character set's: a table of the other
    // one is not looked at further.
    {
        std::string recorded;
        if (auto made = tableCharset(connection, layout)) {
            recorded = *made;
        } else {
            return wrongFile(connection.lastError());
        }
        layout::TableFacts facts;
        facts.table = table;
        facts.where = where;
        if (auto wrong = layout::checkCharset(recorded, layout.charset(), facts)) return wrong;
    }

    Result columns = connection.run(
        "SELECT attname, format_type(atttypid, atttypmod), attnum::text, attnotnull::text FROM pg_attribute"
        " WHERE attrelid = $1::oid AND attnum > 0 AND NOT attisdropped",
        {oid});
    if (!columns) return wrongFile(connection.lastError());
    std::map<std::string, Column> byName;
    for (int r = 0; r < columns.rows(); ++r) {
        byName[columns.text(r, 0)] = {columns.text(r, 1), std::stoi(columns.text(r, 2)), columns.text(r, 3) == "true"};
    }
    auto has = [&](const std::string& name, const std::string& type) -> std::string {
        auto it = byName.find(name);
        if (it == byName.end()) return "table " + table + " has no column " + name + where;
        if (it->second.type != type) {
            return "column " + name + " of table " + table + " is " + it->second.type + ", not " + type + where;
        }
        return {};
    };
    // A table of an application's, neither imported nor adopted: what to
    // do about it, rather than the first column it lacks.
    if (!byName.contains(TableLayout::recordColumn())) return wrongFile(notAdoptedMessage(connection, table));

    const FileSchema& schema = layout.schema();
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const FieldSpec& field = schema.fields[i];
        const auto column = byName.find(field.name);
        if (column != byName.end() && TableLayout::holdsField(column->second.type, field.type)) {
            // as it should be
        } else if (auto wrong = has(field.name, TableLayout::sqlType(field.type)); !wrong.empty()) {
            return StoreError(wrong, Part::Field, i);
        }
        if (field.type == ValueType::String) {
            if (auto wrong = has(TableLayout::bytesColumn(field), "bytea"); !wrong.empty()) {
                return StoreError(wrong, Part::Field, i);
            }
        }
    }
    if (auto wrong = has(TableLayout::recordColumn(), "bigint"); !wrong.empty()) return wrongFile(wrong);

    Result recorded = connection.run("SELECT to_regclass($1) IS NOT NULL", {layout.fieldsTable()});
    if (!recorded) return wrongFile(connection.lastError());
    if (recorded.text(0, 0) != "t") {
        return wrongFile("no lookup_fields table beside table " + table + " records its fields' types and widths" +
                         where + " (lookup-sim import makes it)");
    }
    layout::TableFacts facts;
    facts.table = table;
    facts.where = where;
    // Every table this store makes records each of its fields.
    facts.everyFieldRecorded = true;
    for (const auto& [name, column] : byName) facts.columns.insert(name);
    Result widths = connection.run("SELECT field, type, width::text FROM " + layout.fieldsTable() +
                                       " WHERE table_name = $1",
                                   {table});
    if (!widths) return wrongFile(connection.lastError());
    for (int r = 0; r < widths.rows(); ++r) {
        facts.recorded[widths.text(r, 0)] = {widths.text(r, 1), wholeNumber(widths.text(r, 2))};
    }
    if (auto wrong = layout::checkRecordedFields(TableLayout::kNames, schema, facts)) return wrong;

    std::string error;
    std::optional<std::vector<layout::TableIndex>> indexes = indexesOf(connection, oid, schema.fields, error);
    if (!indexes) return wrongFile(error);
    facts.indexes = std::move(*indexes);
    if (layout::indexBeginningWith(facts, {TableLayout::recordColumn()}) == nullptr) {
        return wrongFile("table " + table + " has no index on _record" + where);
    }
    if (auto wrong = layout::checkFormerLayout(TableLayout::kNames, schema, facts, TableLayout::formerSortKeyColumn)) {
        return wrong;
    }
    for (size_t k = 0; k < schema.keys.size(); ++k) {
        const TableLayout::SortColumn& column = layout.sortColumns()[layout.sortColumnOfKey(k)];
        if (auto wrong = has(column.name, "bytea"); !wrong.empty()) {
            return StoreError(wrong + " (the key on " + schema.fields[column.field].name +
                                  (column.nocase ? " nocase" : "") + " is not indexed)",
                              Part::Key, k);
        }
        if (byName.at(column.name).notNull && schema.fields[column.field].type == ValueType::String) {
            return wrongFile("table " + table + where +
                             " was made by an earlier lookup-sim import, whose layout this one no longer reads;"
                             " import it again (lookup-sim import ... --replace)");
        }
        std::string indexName;
        if (auto wrong = layout::checkKeyIndex(TableLayout::kNames, schema, k, facts, indexName)) return wrong;
    }
    return std::nullopt;
}

std::string notAdoptedMessage(const Connection& connection, const std::string& table) {
    // The command names the database as the connection string does, less
    // any password (the command line takes none); libpq's defaults alone
    // are the store's name with nothing after it.
    std::string location = describeConninfo(connection.conninfo());
    if (location.starts_with("(")) location = "postgres:";
    return adoption::notAdoptedMessage("table " + table + " on " + connection.described(), location, table);
}

std::optional<std::string> tableCharset(Connection& connection, const TableLayout& layout) {
    Result there = connection.run("SELECT to_regclass($1) IS NOT NULL", {layout.charsetsTable()});
    if (!there || there.rows() != 1) return std::nullopt;
    if (there.text(0, 0) != "t") return std::string();
    Result row = connection.run(layout.selectCharset());
    if (!row) return std::nullopt;
    return row.rows() == 0 || row.isNull(0, 0) ? std::string() : row.text(0, 0);
}

bool countIsKept(Connection& connection, const TableLayout& layout) {
    const std::vector<std::string> names = TableLayout::countTriggers();
    Result kept = connection.run(
        "SELECT (SELECT count(*) FROM pg_trigger WHERE tgrelid = to_regclass($1) AND tgenabled <> 'D'"
        " AND tgname IN ($3, $4, $5)) = 3 AND to_regclass($2) IS NOT NULL",
        {layout.table(), layout.countsTable(), names[0], names[1], names[2]});
    if (!kept || kept.rows() != 1 || kept.text(0, 0) != "t") return false;
    Result row = connection.run(layout.selectKeptCount());
    return row && row.rows() == 1;
}

}  // namespace standin::postgres
