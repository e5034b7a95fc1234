// Records of a keyed file from a CSV file: the first row names the file's
// fields in order, every further row is one record. Values are UTF-8 in the
// file and are stored in Windows-1252, each assigned to its field as a text.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <stdexcept>
#include <string>

#include "engine/csv_reader.h"
#include "engine/value_losses.h"
#include "standin/keyed/keyed_file.h"

namespace engine {

class CsvUnreadable : public std::runtime_error {
  public:
    // Says which file, made absolute, and why, in the system's words.
    explicit CsvUnreadable(const std::string& path);
    CsvUnreadable(const std::string& path, const std::string& why);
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

// A CSV file read from start to end, as many times as wanted, a piece at
// a time, so that a file larger than free memory is read as any other:
// only the piece being parsed is held. The byte order mark of a UTF-8 file
// is left out; a file in another encoding is turned into UTF-8 piece by
// piece. A file another program cuts short while it is read ends the pass
// with CsvUnreadable ("cut short while it was read"), not with the rows
// read so far as if they were all. Throws CsvUnreadable when the file
// cannot be opened.
class CsvFile {
  public:
    explicit CsvFile(const std::string& path, CsvEncoding encoding = CsvEncoding::Utf8);
    ~CsvFile();
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    // The bytes of its text (after the byte order mark) when it was opened.
    size_t size() const { return size_ - start_; }
    // Calls `onRow` for every row in turn (CsvError where the text is not
    // CSV); each row's `end` counts the file's bytes up to it.
    void forEachRow(const std::function<void(const CsvRow&)>& onRow, size_t piece = size_t{8} << 20);
    // The number of line breaks (LF) in the file.
    size_t lineBreaks();

  private:
    // Reads on from `offset` (of the text), turned into UTF-8.
    size_t readAt(size_t& offset, char* into, size_t room);

    std::string path_;
    CsvEncoding encoding_;
    int fd_ = -1;
    size_t size_ = 0;
    size_t start_ = 0;  // the byte order mark's length, or 0
    std::string converted_;  // a piece of another encoding's, in UTF-8, not yet read
};

// The start of a CSV file, far enough to hold its first row whole (all of
// it when that row does not end before the file does), without the byte
// order mark: what naming the fields needs of a file of any size. Throws
// CsvUnreadable when the file cannot be read.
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
