#include "standin/postgres/table_check.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

namespace standin::postgres {
namespace {

struct Column {
    std::string type;
    int number = 0;
};

// An index's columns, as pg_index lists them ("3 1").
std::vector<int> columnNumbers(const std::string& listed) {
    std::istringstream in(listed);
    std::vector<int> numbers;
    for (int n = 0; in >> n;) numbers.push_back(n);
    return numbers;
}

}  // namespace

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

    Result columns = connection.run(
        "SELECT attname, format_type(atttypid, atttypmod), attnum::text FROM pg_attribute"
        " WHERE attrelid = $1::oid AND attnum > 0 AND NOT attisdropped",
        {oid});
    if (!columns) return wrongFile(connection.lastError());
    std::map<std::string, Column> byName;
    for (int r = 0; r < columns.rows(); ++r) {
        byName[columns.text(r, 0)] = {columns.text(r, 1), std::stoi(columns.text(r, 2))};
    }
    auto has = [&](const std::string& name, const std::string& type) -> std::string {
        auto it = byName.find(name);
        if (it == byName.end()) return "table " + table + " has no column " + name + where;
        if (it->second.type != type) {
            return "column " + name + " of table " + table + " is " + it->second.type + ", not " + type + where;
        }
        return {};
    };

    const FileSchema& schema = layout.schema();
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const FieldSpec& field = schema.fields[i];
        if (auto wrong = has(field.name, TableLayout::sqlType(field.type)); !wrong.empty()) {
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
    Result widths = connection.run("SELECT field, type, width::text FROM " + layout.fieldsTable() +
                                       " WHERE table_name = $1",
                                   {table});
    if (!widths) return wrongFile(connection.lastError());
    std::map<std::string, std::pair<std::string, std::string>> declared;
    for (int r = 0; r < widths.rows(); ++r) declared[widths.text(r, 0)] = {widths.text(r, 1), widths.text(r, 2)};
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const FieldSpec& field = schema.fields[i];
        auto it = declared.find(field.name);
        const std::string type = TableLayout::typeWord(field.type);
        const std::string width = std::to_string(field.width);
        if (it == declared.end()) {
            return StoreError("lookup_fields records no field " + field.name + " of table " + table + where,
                              Part::Field, i);
        }
        if (it->second.first != type) {
            return StoreError("field " + field.name + " of table " + table + " is " + it->second.first + ", not " +
                                  type + where,
                              Part::Field, i);
        }
        if (field.type == ValueType::String && it->second.second != width) {
            return StoreError("field " + field.name + " of table " + table + " is a string " + it->second.second +
                                  ", not a string " + width + where,
                              Part::Field, i);
        }
    }

    Result indexes = connection.run(
        "SELECT i.indkey::text FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid"
        " JOIN pg_am am ON am.oid = c.relam WHERE i.indrelid = $1::oid AND am.amname = 'btree'"
        " AND i.indisvalid AND i.indpred IS NULL AND i.indexprs IS NULL",
        {oid});
    if (!indexes) return wrongFile(connection.lastError());
    std::vector<std::vector<int>> indexColumns;
    for (int r = 0; r < indexes.rows(); ++r) indexColumns.push_back(columnNumbers(indexes.text(r, 0)));
    const int record = byName[TableLayout::recordColumn()].number;
    // Some index begins with these columns.
    auto indexed = [&](std::vector<int> leading) {
        for (const std::vector<int>& numbers : indexColumns) {
            if (numbers.size() >= leading.size() && std::equal(leading.begin(), leading.end(), numbers.begin())) {
                return true;
            }
        }
        return false;
    };
    if (!indexed({record})) return wrongFile("table " + table + " has no index on _record" + where);
    for (const KeySpec& key : schema.keys) {
        const FieldSpec& field = schema.fields[key.field];
        if (!byName.contains(TableLayout::sortKeyColumn(field, key.nocase)) &&
            byName.contains(TableLayout::formerSortKeyColumn(field, key.nocase))) {
            return wrongFile("table " + table + where +
                             " was made by an earlier lookup-sim import, whose sort keys this one no longer reads;"
                             " import it again (lookup-sim import ... --replace)");
        }
    }
    for (size_t k = 0; k < schema.keys.size(); ++k) {
        const TableLayout::SortColumn& column = layout.sortColumns()[layout.sortColumnOfKey(k)];
        if (auto wrong = has(column.name, "bytea"); !wrong.empty()) {
            return StoreError(wrong + " (the key on " + schema.fields[column.field].name +
                                  (column.nocase ? " nocase" : "") + " is not indexed)",
                              Part::Key, k);
        }
        if (!indexed({byName[column.name].number, record})) {
            return StoreError("table " + table + " has no index on (" + column.name + ", _record) for the key on " +
                                  schema.fields[column.field].name + where,
                              Part::Key, k);
        }
    }
    return std::nullopt;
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
