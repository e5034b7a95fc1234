/*
 * Splits CSV text into rows of values in one pass, without going back. Each row keeps the line it
 * starts on, and a line break inside quotes is counted too, so later rows still report their true
 * line. Bad quoting throws and no rows are returned.
 */
#include "sim/csv_reader.h"

namespace sim {
namespace {

class CsvParser {
  public:
    explicit CsvParser(std::string_view content) : text_(content) {}

    std::vector<CsvRow> rows() {
        std::vector<CsvRow> rows;
        while (pos_ < text_.size()) rows.push_back(row());
        return rows;
    }

  private:
    CsvRow row() {
        CsvRow row{line_, {}};
        while (true) {
            // Reached again after a comma, so "a," gives two values, the second empty.
            row.values.push_back(peek() == '"' ? quotedValue() : plainValue());
            if (atEnd()) return row;
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            skipLineBreak();
            return row;
        }
    }

    std::string plainValue() {
        std::string value;
        while (!atEnd() && peek() != ',' && !atLineBreak()) {
            if (peek() == '"') throw CsvError(line_, "quote inside an unquoted value");
            value += text_[pos_++];
        }
        return value;
    }

    std::string quotedValue() {
        // An unclosed quote runs to the end of the text, so the error names the line where it
        // began.
        int opened = line_;
        std::string value;
        ++pos_;
        while (true) {
            if (atEnd()) throw CsvError(opened, "unterminated quoted value");
            char c = text_[pos_++];
            if (c == '"') {
                // A doubled quote stands for one: "a""b" gives a"b.
                if (peek() != '"') break;
                ++pos_;
            } else if (c == '\n') {
                ++line_;
            }
            value += c;
        }
        if (!atEnd() && peek() != ',' && !atLineBreak()) {
            throw CsvError(line_, "text after a closing quote");
        }
        return value;
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    // A carriage return without a line feed stays part of the value.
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

std::vector<CsvRow> parseCsv(std::string_view content) { return CsvParser(content).rows(); }

}  // namespace sim
