// Records of a keyed file from a CSV file: the first row names the file's
// fields in order, every further row is one record. Values are UTF-8 in the
// file and are stored in Windows-1252, each assigned to its field as a text.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <stdexcept>
#include <string>

#include "engine/value_losses.h"
#include "standin/keyed/keyed_file.h"

namespace engine {

class CsvUnreadable : public std::runtime_error {
  public:
    // Says which file, made absolute, and why, in the system's words.
    explicit CsvUnreadable(const std::string& path);
};

// The character set a CSV file is written in. Whatever it is, the text is
// read as UTF-8: Windows-1252 and Latin-1 (ISO-8859-1) files are turned
// into it byte by byte (in Windows-1252 its five undefined bytes, in
// Latin-1 0x80-0x9F, become the C1 controls of the same number), so that
// such a file never fails as malformed UTF-8.
enum class CsvEncoding { Utf8, Windows1252, Latin1 };
// "utf-8", "windows-1252" or "latin1" (letter case ignored; "utf8",
// "cp1252", "iso-8859-1" and "latin-1" too); nothing for another word.
std::optional<CsvEncoding> csvEncodingNamed(std::string_view name);
// The text of a file in that encoding as UTF-8, in place.
void csvTextToUtf8(std::string& text, CsvEncoding encoding);

// A CSV file's text, read whole, as UTF-8, without the byte order mark
// spreadsheet programs like to start UTF-8 files with. Throws CsvUnreadable
// when the file cannot be read.
std::string readCsvFile(const std::string& path, CsvEncoding encoding = CsvEncoding::Utf8);

// A CSV file's text for one pass from start to end, without its byte
// order mark, in bounded memory: the file is mapped, read in order, and
// the pages behind the reading are handed back as it goes (release), so
// that a file larger than free memory is read as any other. A file that
// cannot be mapped (a pipe, a file that is empty) or is not UTF-8 (and so
// is converted) is read whole instead. Throws CsvUnreadable when the file
// cannot be read.
class CsvText {
  public:
    explicit CsvText(const std::string& path, CsvEncoding encoding = CsvEncoding::Utf8);
    ~CsvText();
    CsvText(const CsvText&) = delete;
    CsvText& operator=(const CsvText&) = delete;

    std::string_view text() const { return text_; }
    // The text before `offset` (of text()) is read and no longer wanted.
    void release(size_t offset);
    // A new pass from the start: what it reads is handed back again.
    void restart() { released_ = 0; }

  private:
    void* mapped_ = nullptr;
    size_t mappedSize_ = 0;
    size_t released_ = 0;  // bytes of the mapping handed back
    std::string read_;
    std::string_view text_;
};

// The start of a CSV file, far enough to hold its first row whole (all of
// it when that row does not end before the file does), without the byte
// order mark: what naming the fields needs of a file of any size. Throws
// CsvUnreadable as readCsvFile does.
std::string readCsvHead(const std::string& path, CsvEncoding encoding = CsvEncoding::Utf8);

// The message of a value that is not UTF-8: its row (counted from 1 after
// the header), its column and field, and what the file must be.
std::string invalidUtf8Message(size_t dataRow, size_t column, const std::string& field);

// How far a load has come: records added, and the bytes of the CSV file
// read so far out of all of them (rows vary in length, bytes do not).
struct LoadProgress {
    size_t records = 0;
    size_t bytesRead = 0;
    size_t bytesTotal = 0;
};

// Adds the CSV file's records to `file`, row by row, so that a large file
// costs no more than its records. Throws LineError at the CSV file's line
// when its content is wrong (the file then holds the rows before it), and
// CsvUnreadable when it cannot be read at all. `onRecord`, when given, is
// called after each record with how far the load has come. `losses`, when
// given, checks each value for what storing it loses (value_losses.h).
void loadCsvInto(const std::string& path, KeyedFile& file, const std::function<void(const LoadProgress&)>& onRecord = {},
                 ValueLosses* losses = nullptr, CsvEncoding encoding = CsvEncoding::Utf8);

}  // namespace engine
