/*
 * Turns a CSV file into records: the file is read whole, split into rows, then checked and
 * converted row by row. The header has to match the field names before a data row is looked at.
 * The first error ends the load with an exception, so a caller gets all records or none.
 */
#include "sim/csv_loader.h"

#include "sim/csv_reader.h"
#include "sim/file_reading.h"
#include "sim/scenario_error.h"
#include "sim/windows1252.h"

namespace sim {
namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ",") + name;
    return out;
}

}  // namespace

std::vector<std::vector<std::string>> loadCsvRecords(const std::string& path,
                                                     const std::vector<std::string>& fieldNames) {
    std::optional<std::string> read = readWholeFile(path);
    if (!read) throw CsvUnreadable("cannot read " + path);
    std::string content = std::move(*read);
    // Spreadsheet programs like to start UTF-8 files with a byte order mark.
    if (content.starts_with("\xEF\xBB\xBF")) content.erase(0, 3);

    std::vector<CsvRow> rows;
    try {
        rows = parseCsv(content);
    } catch (const CsvError& e) {
        // The parser knows the line but not the file, so the path is added here.
        throw ScenarioError(path, e.line(), e.what());
    }
    if (rows.empty()) throw ScenarioError(path, 1, "no header row (expected " + joined(fieldNames) + ")");
    if (rows.front().values != fieldNames) {
        throw ScenarioError(path, rows.front().line,
                            "header must name the fields " + joined(fieldNames) + " in order");
    }

    std::vector<std::vector<std::string>> records;
    // Starts after the header; a file with nothing else gives no records.
    for (size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        // An empty line counts as one empty value: a record where there is one field, this error
        // where there are more.
        if (row.values.size() != fieldNames.size()) {
            throw ScenarioError(path, row.line,
                                "row has " + std::to_string(row.values.size()) + " values, expected " +
                                    std::to_string(fieldNames.size()));
        }
        std::vector<std::string> record;
        for (const auto& value : row.values) {
            auto converted = utf8ToWindows1252(value);
            if (!converted) throw ScenarioError(path, row.line, "invalid UTF-8");
            record.push_back(std::move(*converted));
        }
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace sim
