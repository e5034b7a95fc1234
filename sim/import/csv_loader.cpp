/*
 * Fills a keyed file from a UTF-8 CSV held whole in memory. The first row must match the file's
 * field names in order; each later row is converted to Windows-1252 value by value into the file's
 * field buffers and appended as one record. The first bad row ends the load with an error naming
 * the path and line, and the records appended before it are not taken out here.
 */
#include "sim/import/csv_loader.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "sim/import/csv_reader.h"
#include "sim/scenario/file_reading.h"
#include "sim/scenario/scenario_error.h"
#include "sim/scenario/windows1252.h"

namespace sim {
namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ",") + name;
    return out;
}

}  // namespace

CsvUnreadable::CsvUnreadable(const std::string& path)
    : std::runtime_error([&] {
          // Passed so that a path that cannot be resolved throws nothing while the message is
          // being built.
          std::error_code ignored;
          const std::string resolved = std::filesystem::absolute(path, ignored).lexically_normal().string();
          return "cannot read " + resolved + ": " + whyUnreadable(path);
      }()) {}

std::string readCsvFile(const std::string& path) {
    std::optional<std::string> read = readWholeFile(path);
    if (!read) throw CsvUnreadable(path);
    // A leading byte order mark would otherwise count as part of the first field name and make the
    // header comparison fail.
    if (read->starts_with("\xEF\xBB\xBF")) read->erase(0, 3);
    return std::move(*read);
}

std::string invalidUtf8Message(size_t dataRow, size_t column, const std::string& field) {
    return "invalid UTF-8 in data row " + std::to_string(dataRow) + ", column " + std::to_string(column) + " (" +
           field + "); a CSV file must be UTF-8";
}

void loadCsvInto(const std::string& path, KeyedFile& file, const std::function<void(size_t)>& onRecord,
                 ValueLosses* losses) {
    const std::string content = readCsvFile(path);

    std::vector<std::string> fieldNames;
    for (size_t i = 0; i < file.fieldCount(); ++i) fieldNames.push_back(file.fieldName(i));
    // Every record ends a line: room for them all at once, not by doubling.
    file.reserveRecords(file.recordCount() + static_cast<size_t>(std::count(content.begin(), content.end(), '\n')));

    // Still true after the last row only if there was no row at all, as in an empty file; that is
    // reported at the end.
    bool header = true;
    size_t added = 0;
    size_t dataRow = 0;  // the records' rows, counted from 1 after the header
    std::string converted;  // a value in Windows-1252, its storage reused
    try {
        forEachCsvRow(content, [&](const CsvRow& row) {
            if (header) {
                if (row.values != fieldNames) {
                    throw ScenarioError(path, row.line,
                                        "header must name the fields " + joined(fieldNames) + " in order, got " +
                                            joined(row.values));
                }
                header = false;
                return;
            }
            // Checked before the loop below, which uses one index for the row's values, the field
            // names and the file's fields.
            if (row.values.size() != fieldNames.size()) {
                throw ScenarioError(path, row.line,
                                    "row has " + std::to_string(row.values.size()) + " values, expected " +
                                        std::to_string(fieldNames.size()));
            }
            ++dataRow;
            for (size_t i = 0; i < row.values.size(); ++i) {
                if (!utf8ToWindows1252(row.values[i], converted)) {
                    throw ScenarioError(path, row.line, invalidUtf8Message(dataRow, i + 1, fieldNames[i]));
                }
                file.field(i).assignText(converted);
                // Gets the original text, the converted one and the field after assignment, so the
                // check can compare what was given with what was kept.
                if (losses) losses->check(path, row.line, dataRow, i + 1, fieldNames[i], row.values[i], converted, file.field(i));
            }
            file.appendBuffer();
            // Called after the append, so the first call passes 1 and the count includes the
            // record just added; an exception from it ends the load.
            if (onRecord) onRecord(++added);
        });
    } catch (const CsvError& e) {
        // The reader's error has a line but is given no path, as only the content was handed over;
        // the path is added here.
        throw ScenarioError(path, e.line(), e.what());
    }
    if (header) throw ScenarioError(path, 1, "no header row (expected " + joined(fieldNames) + ")");
}

}  // namespace sim
