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

// A read of the catalog whose answer the server writes with names
// (format_type, pg_get_indexdef), inside a transaction (HeldTable): made
// where the search path is the catalog alone, so that a name of another
// schema is written with its schema and a catalog's name without, whatever
// the connection's path holds. The path is given back after it.
Result readWritingNames(Connection& connection, const std::string& sql, const std::vector<std::string>& params,
                        std::string& error) {
    Result read;
    if (connection.run("SAVEPOINT lookup_names") && connection.run("SET LOCAL search_path = pg_catalog, pg_temp")) {
        read = connection.run(sql, params);
    }
    if (!read) error = connection.lastError();
    const bool back =
        connection.run("ROLLBACK TO SAVEPOINT lookup_names") && connection.run("RELEASE SAVEPOINT lookup_names");
    if (read && !back) {
        error = connection.lastError();
        return {};
    }
    return read;
}

}  // namespace

HeldTable::HeldTable(Connection& connection, const std::string& table) : connection_(connection) {
    begun_ = static_cast<bool>(connection_.run("BEGIN"));
    if (!begun_) return;
    const auto find = [&] {
        return connection_.run(
            "SELECT c.oid::pg_catalog.text, c.relkind::pg_catalog.text FROM pg_catalog.pg_class c"
            " WHERE c.oid OPERATOR(pg_catalog.=) pg_catalog.to_regclass($1::pg_catalog.text)::pg_catalog.oid",
            {table});
    };
    Result found = find();
    if (!found) return;
    ok_ = true;
    if (found.rows() == 0) return;  // no table of that name
    oid_ = found.text(0, 0);
    // LOCK takes a table, a partitioned table or a view in this mode.
    const std::string kind = found.text(0, 1);
    if (kind != "r" && kind != "p" && kind != "v") return;
    ok_ = false;
    if (!connection_.run("LOCK TABLE " + table + " IN ACCESS SHARE MODE")) return;
    // Looked for again: another number when an import replaced the table
    // while the lock waited.
    Result held = find();
    if (!held) return;
    oid_ = held.rows() == 0 ? std::string() : held.text(0, 0);
    ok_ = true;
}

HeldTable::~HeldTable() {
    // Nothing was written: the end is the same either way.
    if (begun_ && connection_.connected()) connection_.run("ROLLBACK");
}

std::optional<std::vector<layout::TableIndex>> indexesOf(Connection& connection, const std::string& oid,
                                                         const std::vector<FieldSpec>& fields, std::string& error) {
    // One row per key column of each valid B-tree index, in order: the
    // column's number (0 for an expression) and the column as the server
    // writes it (a function of any other schema than the catalog's with its
    // schema, and so never taken for the catalog's:
    // TableLayout::isSortKeyExpression).
    Result listed = readWritingNames(
        connection,
        "SELECT c.relname, i.indkey[k OPERATOR(pg_catalog.-) 1]::pg_catalog.text,"
        " pg_catalog.pg_get_indexdef(i.indexrelid, k, false),"
        " (SELECT a.attname FROM pg_catalog.pg_attribute a WHERE a.attrelid OPERATOR(pg_catalog.=) i.indrelid"
        " AND a.attnum OPERATOR(pg_catalog.=) i.indkey[k OPERATOR(pg_catalog.-) 1])"
        " FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class c ON c.oid OPERATOR(pg_catalog.=) i.indexrelid"
        " JOIN pg_catalog.pg_am am ON am.oid OPERATOR(pg_catalog.=) c.relam"
        " CROSS JOIN LATERAL pg_catalog.generate_series(1, i.indnkeyatts::pg_catalog.int4) AS k"
        " WHERE i.indrelid OPERATOR(pg_catalog.=) $1::pg_catalog.oid"
        " AND am.amname OPERATOR(pg_catalog.=) 'btree'::pg_catalog.name AND i.indisvalid AND i.indpred IS NULL"
        " ORDER BY c.relname, k",
        {oid}, error);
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

    const HeldTable held(connection, layout.table());
    if (!held.ok()) return wrongFile(connection.lastError());
    if (held.oid().empty()) return wrongFile("table " + table + " does not exist" + where);
    const std::string& oid = held.oid();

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

    std::string error;
    Result columns = readWritingNames(
        connection,
        "SELECT attname, pg_catalog.format_type(atttypid, atttypmod), attnum::pg_catalog.text,"
        " attnotnull::pg_catalog.text FROM pg_catalog.pg_attribute"
        " WHERE attrelid OPERATOR(pg_catalog.=) $1::pg_catalog.oid AND attnum OPERATOR(pg_catalog.>) 0::pg_catalog.int2"
        " AND NOT attisdropped",
        {oid}, error);
    if (!columns) return wrongFile(error);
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

    Result recorded =
        connection.run("SELECT pg_catalog.to_regclass($1::pg_catalog.text) IS NOT NULL", {layout.fieldsTable()});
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
    Result widths = connection.run("SELECT field, type, width::pg_catalog.text FROM " + layout.fieldsTable() +
                                       " WHERE table_name OPERATOR(pg_catalog.=) $1::pg_catalog.text",
                                   {table});
    if (!widths) return wrongFile(connection.lastError());
    for (int r = 0; r < widths.rows(); ++r) {
        facts.recorded[widths.text(r, 0)] = {widths.text(r, 1), wholeNumber(widths.text(r, 2))};
    }
    if (auto wrong = layout::checkRecordedFields(TableLayout::kNames, schema, facts)) return wrong;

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
    Result there =
        connection.run("SELECT pg_catalog.to_regclass($1::pg_catalog.text) IS NOT NULL", {layout.charsetsTable()});
    if (!there || there.rows() != 1) return std::nullopt;
    if (there.text(0, 0) != "t") return std::string();
    Result row = connection.run(layout.selectCharset());
    if (!row) return std::nullopt;
    return row.rows() == 0 || row.isNull(0, 0) ? std::string() : row.text(0, 0);
}

bool countIsKept(Connection& connection, const TableLayout& layout) {
    const std::vector<std::string> names = TableLayout::countTriggers();
    Result kept = connection.run(
        "SELECT (SELECT pg_catalog.count(*) FROM pg_catalog.pg_trigger"
        " WHERE tgrelid OPERATOR(pg_catalog.=) pg_catalog.to_regclass($1::pg_catalog.text)::pg_catalog.oid"
        " AND tgenabled OPERATOR(pg_catalog.<>) 'D'::pg_catalog.\"char\""
        " AND tgname OPERATOR(pg_catalog.=) ANY (ARRAY[$3, $4, $5]::pg_catalog.name[]))"
        " OPERATOR(pg_catalog.=) 3::pg_catalog.int8 AND pg_catalog.to_regclass($2::pg_catalog.text) IS NOT NULL",
        {layout.table(), layout.countsTable(), names[0], names[1], names[2]});
    if (!kept || kept.rows() != 1 || kept.text(0, 0) != "t") return false;
    Result row = connection.run(layout.selectKeptCount());
    return row && row.rows() == 1;
}

}  // namespace standin::postgres
