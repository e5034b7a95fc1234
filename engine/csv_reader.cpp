#include "engine/csv_reader.h"

#include <algorithm>

namespace engine {
namespace {

class CsvParser {
  public:
    explicit CsvParser(std::string_view content, int firstLine = 1) : text_(content), line_(firstLine) {}

    // Where the parser stands in its text, and at which line: after a row
    // it read, just past it; after an error, where it found it.
    size_t pos() const { return pos_; }
    int line() const { return line_; }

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
            if (quote == std::string_view::npos) {
                pos_ = text_.size();
                throw CsvError(opened, "unterminated quoted value");
            }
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
    int line_;
};

}  // namespace

void forEachCsvRow(std::string_view content, const std::function<void(const CsvRow&)>& onRow) {
    CsvParser parser(content);
    CsvRow row;
    while (parser.next(row)) onRow(row);
}

void forEachCsvRowRead(const std::function<size_t(char*, size_t)>& read, const std::function<void(const CsvRow&)>& onRow,
                       size_t piece) {
    piece = std::max<size_t>(piece, 1);
    std::string buffer;  // the text from `base` on, read so far
    size_t base = 0;  // the offset of buffer[0] in the whole text
    size_t pos = 0;  // where the next row starts in buffer
    int line = 1;
    bool ended = false;
    size_t wanted = piece;  // bytes to hold past `pos` before parsing on
    CsvRow row;
    while (true) {
        // The rows read are dropped before reading on, so that the buffer
        // holds one piece and the row that piece cut, never the whole text.
        if (pos > 0) {
            buffer.erase(0, pos);
            base += pos;
            pos = 0;
        }
        while (!ended && buffer.size() < wanted) {
            const size_t had = buffer.size();
            buffer.resize(std::max(wanted, had + piece));
            const size_t got = read(buffer.data() + had, buffer.size() - had);
            buffer.resize(had + got);
            if (got == 0) ended = true;
        }
        const std::string_view text(buffer);
        CsvParser parser(text, line);
        size_t before = 0;
        bool cut = false;  // the last row may go on past what was read
        while (true) {
            before = parser.pos();
            const int lineBefore = parser.line();
            try {
                if (!parser.next(row)) {
                    cut = !ended;
                    break;
                }
            } catch (const CsvError&) {
                // An error at the end of what was read (a quote not yet
                // closed, a CR whose LF is still to come) may be none.
                if (ended || parser.pos() + 1 < text.size()) throw;
                cut = true;
            }
            // A row is whole once a byte after it was read: no decision
            // about it looks further ahead than one byte.
            if (!cut && (ended || row.end < text.size())) {
                line = parser.line();
                row.end += base;
                onRow(row);
                continue;
            }
            line = lineBefore;
            cut = true;
            break;
        }
        if (!cut) return;
        pos = before;
        // A row longer than a piece: read until all of it is there.
        wanted = before == 0 ? std::max(wanted, text.size()) + piece : piece;
    }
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
