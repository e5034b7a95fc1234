// CSV as RFC 4180 has it: values separated by commas, rows by CRLF or LF,
// values in double quotes may hold commas, line breaks and `""` for a quote.
// The final line break is optional; empty lines are skipped. Bytes are kept
// as they are.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct CsvRow {
    int line = 0;  // where the row starts
    size_t end = 0;  // the offset just past the row and its line break
    std::vector<std::string> values;
};

class CsvError : public std::runtime_error {
  public:
    CsvError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }

  private:
    int line_;
};

// Calls `onRow` for every row in turn. The row's storage is reused from one
// call to the next, so that a large file is read without a copy of its rows.
void forEachCsvRow(std::string_view content, const std::function<void(const CsvRow&)>& onRow);

// As forEachCsvRow, over a text that `read` gives a piece at a time
// (`read(into, room)` puts up to `room` bytes at `into` and says how many,
// 0 at the end): only the piece being parsed and the row it cuts are held,
// so that a text of any size is read in bounded memory. Each row's `end`
// counts from the start of the whole text.
void forEachCsvRowRead(const std::function<size_t(char*, size_t)>& read, const std::function<void(const CsvRow&)>& onRow,
                       size_t piece = size_t{8} << 20);

// The first row alone, read no further; none in a file of empty lines.
std::optional<CsvRow> firstCsvRow(std::string_view content);

std::vector<CsvRow> parseCsv(std::string_view content);

}  // namespace engine
