#include "engine/csv_reader.h"

#include <algorithm>

namespace engine {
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
                continue;
            }
            skipLineBreak();
            break;
        }
        row.values.resize(count);
        row.end = pos_;
        return true;
    }

  private:
    // Each value is taken in runs between the bytes that matter rather than
    // a byte at a time: a large file's import spends a good part of its time
    // here.
    void plainValue(std::string& value) {
        const size_t start = pos_;
        while (!atEnd()) {
            const char c = text_[pos_];
            if (c == ',' || c == '\n' || c == '"' || (c == '\r' && atLineBreak())) break;
            ++pos_;
        }
        value.append(text_.data() + start, pos_ - start);
        if (peek() == '"') throw CsvError(line_, "quote inside an unquoted value");
    }

    void quotedValue(std::string& value) {
        int opened = line_;
        ++pos_;
        while (true) {
            const size_t quote = text_.find('"', pos_);
            if (quote == std::string_view::npos) throw CsvError(opened, "unterminated quoted value");
            const std::string_view run = text_.substr(pos_, quote - pos_);
            line_ += static_cast<int>(std::count(run.begin(), run.end(), '\n'));
            value.append(run);
            pos_ = quote + 1;
            if (peek() != '"') break;
            value += '"';
            ++pos_;
        }
        if (!atEnd() && peek() != ',' && !atLineBreak()) {
            throw CsvError(line_, "text after a closing quote");
        }
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    bool atLineBreak() const {
        return peek() == '\n' ||
               (peek() == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n');
    }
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

std::optional<CsvRow> firstCsvRow(std::string_view content) {
    CsvParser parser(content);
    CsvRow row;
    if (!parser.next(row)) return std::nullopt;
    return row;
}

std::vector<CsvRow> parseCsv(std::string_view content) {
    std::vector<CsvRow> rows;
    forEachCsvRow(content, [&](const CsvRow& row) { rows.push_back(row); });
    return rows;
}

}  // namespace engine
