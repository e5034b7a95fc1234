#include "standin/postgres/table_check.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

namespace standin::postgres {
namespace {

std::string text(const Result& result, int row, int column) { return std::string(result.bytes(row, column)); }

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

std::string checkTable(Connection& connection, const TableLayout& layout) {
    const std::string table = layout.name().table;
    const std::string where = " on " + connection.described();
    if (!connection.connect()) return connection.lastError();

    Result found = connection.run("SELECT to_regclass($1)::oid::text", {layout.table()});
    if (!found) return connection.lastError();
    if (found.isNull(0, 0)) return "table " + table + " does not exist" + where;
    const std::string oid = text(found, 0, 0);

    Result columns = connection.run(
        "SELECT attname, format_type(atttypid, atttypmod), attnum::text FROM pg_attribute"
        " WHERE attrelid = $1::oid AND attnum > 0 AND NOT attisdropped",
        {oid});
    if (!columns) return connection.lastError();
    std::map<std::string, Column> byName;
    for (int r = 0; r < columns.rows(); ++r) {
        byName[text(columns, r, 0)] = {text(columns, r, 1), std::stoi(text(columns, r, 2))};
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
    for (const FieldSpec& field : schema.fields) {
        if (auto wrong = has(field.name, TableLayout::sqlType(field.type)); !wrong.empty()) return wrong;
        if (field.type == ValueType::String) {
            if (auto wrong = has(TableLayout::bytesColumn(field), "bytea"); !wrong.empty()) return wrong;
        }
    }
    if (auto wrong = has(TableLayout::recordColumn(), "bigint"); !wrong.empty()) return wrong;

    Result recorded = connection.run("SELECT to_regclass($1) IS NOT NULL", {layout.fieldsTable()});
    if (!recorded) return connection.lastError();
    if (text(recorded, 0, 0) != "t") {
        return "no lookup_fields table beside table " + table + " records its fields' types and widths" + where +
               " (lookup-sim import makes it)";
    }
    Result widths = connection.run("SELECT field, type, width::text FROM " + layout.fieldsTable() +
                                       " WHERE table_name = $1",
                                   {table});
    if (!widths) return connection.lastError();
    std::map<std::string, std::pair<std::string, std::string>> declared;
    for (int r = 0; r < widths.rows(); ++r) declared[text(widths, r, 0)] = {text(widths, r, 1), text(widths, r, 2)};
    for (const FieldSpec& field : schema.fields) {
        auto it = declared.find(field.name);
        const std::string type = TableLayout::typeWord(field.type);
        const std::string width = std::to_string(field.width);
        if (it == declared.end()) return "lookup_fields records no field " + field.name + " of table " + table + where;
        if (it->second.first != type) {
            return "field " + field.name + " of table " + table + " is " + it->second.first + ", not " + type + where;
        }
        if (field.type == ValueType::String && it->second.second != width) {
            return "field " + field.name + " of table " + table + " is a string " + it->second.second +
                   ", not a string " + width + where;
        }
    }

    Result indexes = connection.run(
        "SELECT i.indkey::text FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid"
        " JOIN pg_am am ON am.oid = c.relam WHERE i.indrelid = $1::oid AND am.amname = 'btree'"
        " AND i.indisvalid AND i.indpred IS NULL AND i.indexprs IS NULL",
        {oid});
    if (!indexes) return connection.lastError();
    std::vector<std::vector<int>> indexColumns;
    for (int r = 0; r < indexes.rows(); ++r) indexColumns.push_back(columnNumbers(text(indexes, r, 0)));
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
    if (!indexed({record})) return "table " + table + " has no index on _record" + where;
    for (const TableLayout::SortColumn& column : layout.sortColumns()) {
        if (auto wrong = has(column.name, "bytea"); !wrong.empty()) {
            return wrong + " (the key on " + schema.fields[column.field].name + (column.nocase ? " nocase" : "") +
                   " is not indexed)";
        }
        if (!indexed({byName[column.name].number, record})) {
            return "table " + table + " has no index on (" + column.name + ", _record) for the key on " +
                   schema.fields[column.field].name + where;
        }
    }
    return {};
}

}  // namespace standin::postgres
