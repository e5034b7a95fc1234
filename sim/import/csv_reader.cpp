/*
 * Splits CSV text into rows and hands each on before reading the next, so rows ahead of a CsvError
 * have already been delivered. One row object serves them all, and a callback must copy what it
 * keeps, as parseCsv does. The parser holds only a view, so the text must outlive it.
 */
#include "sim/import/csv_reader.h"

namespace sim {
namespace {

class CsvParser {
  public:
    explicit CsvParser(std::string_view content) : text_(content) {}

    // Reads the next row into `row`, keeping its strings' storage.
    bool next(CsvRow& row) {
        // Empty lines (an editor's trailing blank line, a gap between rows)
        // are no rows.
        while (atLineBreak()) skipLineBreak();
        if (atEnd()) return false;
        // The line the row starts on; a line break inside quotes moves line_ further while the row
        // is read.
        row.line = line_;
        size_t count = 0;
        while (true) {
            if (count == row.values.size()) row.values.emplace_back();
            std::string& value = row.values[count++];
            value.clear();
            if (peek() == '"') {
                quotedValue(value);
            } else {
                plainValue(value);
            }
            if (atEnd()) break;
            if (peek() == ',') {
                ++pos_;
                // A comma promises another value, even at the end of the text: "a," gives two
                // values, the second empty.
                continue;
            }
            skipLineBreak();
            break;
        }
        // Drops what a longer row before left behind: after three values, a row of two would
        // otherwise keep the old third.
        row.values.resize(count);
        return true;
    }

  private:
    void plainValue(std::string& value) {
        while (!atEnd() && peek() != ',' && !atLineBreak()) {
            if (peek() == '"') throw CsvError(line_, "quote inside an unquoted value");
            value += text_[pos_++];
        }
    }

    void quotedValue(std::string& value) {
        // Kept for the error below, since by the end of the text line_ may be far past the opening
        // quote.
        int opened = line_;
        ++pos_;
        while (true) {
            if (atEnd()) throw CsvError(opened, "unterminated quoted value");
            char c = text_[pos_++];
            if (c == '"') {
                // A doubled quote stands for one: the second is skipped and the first is added
                // below. A single one ends the value.
                if (peek() != '"') break;
                ++pos_;
            } else if (c == '\n') {
                // Counting only '\n' makes a "\r\n" inside quotes one line; both characters stay
                // in the value.
                ++line_;
            }
            value += c;
        }
        if (!atEnd() && peek() != ',' && !atLineBreak()) {
            throw CsvError(line_, "text after a closing quote");
        }
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    // The '\0' at the end matches no comma, quote or line break, so callers may peek there.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    // A '\r' without '\n' after it is no line break and stays in the value.
    bool atLineBreak() const {
        return peek() == '\n' ||
               (peek() == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n');
    }
    // Call only at a line break: it skips one or two characters without checking.
    void skipLineBreak() {
        pos_ += peek() == '\r' ? 2 : 1;
        ++line_;
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

void forEachCsvRow(std::string_view content, const std::function<void(const CsvRow&)>& onRow) {
    CsvParser parser(content);
    CsvRow row;
    while (parser.next(row)) onRow(row);
}

std::vector<CsvRow> parseCsv(std::string_view content) {
    std::vector<CsvRow> rows;
    forEachCsvRow(content, [&](const CsvRow& row) { rows.push_back(row); });
    return rows;
}

}  // namespace sim
