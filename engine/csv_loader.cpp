/*
 * Loads CSV text into a keyed file and reads the start of a CSV for its header. CsvFile opens one
 * descriptor and reads by absolute offset, so a pass can be repeated from the top; its reads go
 * through readAt, which turns other encodings into UTF-8 before the row parser sees them.
 * loadCsvInto makes two passes over one CsvFile: the first counts line breaks to reserve room, the
 * second checks the header, then assigns and appends row by row. The passes share converted_, so
 * both start by clearing it.
 */
#include "engine/csv_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/csv_reader.h"
#include "engine/file_reading.h"
#include "engine/line_error.h"
#include "standin/values/charset.h"
#include "standin/values/windows1252.h"

namespace engine {
namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ",") + name;
    return out;
}

}  // namespace

CsvUnreadable::CsvUnreadable(const std::string& path) : CsvUnreadable(path, whyUnreadable(path)) {}

// The message is built in a lambda because the base class needs it before the body runs. The path
// is normalised as text, without touching the disk: "data/../in.csv" run from /srv reads as
// "/srv/in.csv".
CsvUnreadable::CsvUnreadable(const std::string& path, const std::string& why)
    : std::runtime_error([&] {
          std::error_code ignored;
          const std::string resolved = std::filesystem::absolute(path, ignored).lexically_normal().string();
          return "cannot read " + resolved + ": " + why;
      }()) {}

std::optional<CsvEncoding> csvEncodingNamed(std::string_view name) {
    std::string lower(name);
    // Folds ASCII letters alone, independent of the locale: 'A' (0x41) becomes 'a' (0x61), other
    // bytes stay.
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
    if (lower == "utf-8" || lower == "utf8") return CsvEncoding::Utf8;
    if (lower == "windows-1252" || lower == "cp1252") return CsvEncoding::Windows1252;
    if (lower == "latin1" || lower == "latin-1" || lower == "iso-8859-1") return CsvEncoding::Latin1;
    return std::nullopt;
}

void csvTextToUtf8(std::string& text, CsvEncoding encoding) {
    if (encoding == CsvEncoding::Utf8) return;
    // ASCII is itself in all three: most files need no copy.
    const auto above = std::find_if(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
    if (above == text.end()) return;
    if (encoding == CsvEncoding::Windows1252) {
        text = standin::windows1252ToUtf8(text);
        return;
    }
    std::string out;
    // A Latin-1 byte from 0x80 up becomes two bytes, so an eighth extra covers text with up to one
    // such byte in eight: 800 bytes reserve 900, enough for 100 of them. Beyond that the string
    // grows by itself.
    out.reserve(text.size() + text.size() / 8);
    // Latin-1's bytes are the first 256 code points.
    for (char c : text) standin::appendUtf8(out, static_cast<uint8_t>(c));
    text = std::move(out);
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether `head` holds its first row up to and with its line break: a row
// cut short by the end of `head` may go on (or its quote close) further on.
bool firstRowEnds(std::string_view head) {
    // A final LF is the proof of a whole row. For "a,b\r" the CR, with no LF after it, counts as
    // part of the value, so the answer is false and more is read.
    try {
        const std::optional<CsvRow> row = firstCsvRow(head);
        return row && row->end > 0 && head[row->end - 1] == '\n';
    } catch (const CsvError&) {
        return false;  // an unterminated quote, say, that closes further on
    }
}

}  // namespace

CsvFile::CsvFile(const std::string& path, CsvEncoding encoding) : path_(path), encoding_(encoding) {
    std::error_code error;
    // A folder opens, and then reads as nothing; a pipe reads only once.
    if (!std::filesystem::is_regular_file(path, error)) throw CsvUnreadable(path);
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0) {
        // The reason is copied before close, which may overwrite errno. The close has to happen
        // here, since a constructor that throws gets no destructor call.
        const std::string why = std::strerror(errno);
        if (fd_ >= 0) ::close(fd_);
        throw CsvUnreadable(path, why);
    }
    // The size at opening is what readAt measures an early end of file against.
    size_ = static_cast<size_t>(status.st_size);
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (encoding == CsvEncoding::Utf8) {
        char head[kByteOrderMark.size()];
        // A file shorter than three bytes gives a short read and so has no mark. In the other
        // encodings these bytes are ordinary text and stay.
        if (::pread(fd_, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
            std::string_view(head, sizeof head) == kByteOrderMark) {
            start_ = kByteOrderMark.size();
        }
    }
}

CsvFile::~CsvFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Advances `offset` by raw file bytes but returns a count of UTF-8 bytes; the two differ for
// converted text. Returns 0 at the end of the file.
size_t CsvFile::readAt(size_t& offset, char* into, size_t room) {
    const bool utf8 = encoding_ == CsvEncoding::Utf8;
    if (!utf8 && !converted_.empty()) {
        // What the last piece turned into and did not fit.
        const size_t given = std::min(room, converted_.size());
        std::copy_n(converted_.begin(), given, into);
        converted_.erase(0, given);
        return given;
    }
    // Another encoding's byte takes up to three bytes in UTF-8.
    const size_t want = utf8 ? room : std::max<size_t>(room / 3, 1);
    // A third of the room means the converted text fits at once when room is 3 or more. With room
    // 2, one byte is read; if it becomes three, two are handed out and the third waits in
    // converted_ for the next call.
    if (!utf8) converted_.resize(want);
    char* const target = utf8 ? into : converted_.data();
    ssize_t got = 0;
    do {
        got = ::pread(fd_, target, want, static_cast<off_t>(start_ + offset));
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw CsvUnreadable(path_, std::strerror(errno));
    // Zero bytes before the size seen at opening means the file shrank. Zero at or past that size
    // is the normal end, so a file that grew is read to its new end.
    if (got == 0 && start_ + offset < size_) {
        throw CsvUnreadable(path_, "it was cut short while it was read (" + std::to_string(start_ + offset) + " of " +
                                       std::to_string(size_) + " bytes)");
    }
    offset += static_cast<size_t>(got);
    if (utf8) return static_cast<size_t>(got);
    converted_.resize(static_cast<size_t>(got));
    csvTextToUtf8(converted_, encoding_);
    // Without this return the end of the file would recurse forever, as an empty converted_ leads
    // to another read. Otherwise the call below finds converted_ filled and goes no deeper.
    if (converted_.empty()) return 0;
    return readAt(offset, into, room);
}

void CsvFile::forEachRow(const std::function<void(const CsvRow&)>& onRow, size_t piece) {
    size_t offset = 0;
    // A pass ended by an exception can leave bytes here, which would otherwise come out ahead of
    // the file's first byte.
    converted_.clear();
    forEachCsvRowRead([&](char* into, size_t room) { return readAt(offset, into, room); }, onRow, piece);
}

// Breaks inside quoted values and blank lines count too, so for a file with a header this is at
// least the number of records: "h\n1\n2" has two breaks and two records, and a final LF adds one
// spare.
size_t CsvFile::lineBreaks() {
    std::string piece(size_t{1} << 20, '\0');
    size_t offset = 0;
    size_t count = 0;
    converted_.clear();
    while (const size_t got = readAt(offset, piece.data(), piece.size())) {
        count += static_cast<size_t>(std::count(piece.data(), piece.data() + got, '\n'));
    }
    return count;
}

std::string readCsvHead(const std::string& path, CsvEncoding encoding) {
    std::error_code error;
    // A folder opens as a stream and then reads as nothing.
    if (!std::filesystem::is_regular_file(path, error)) throw CsvUnreadable(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CsvUnreadable(path);
    std::string head;
    size_t chunk = 64 * 1024;
    // A short read sets the stream's fail state, which ends the loop at the end of the file;
    // gcount trims the unused tail.
    while (in) {
        const size_t had = head.size();
        head.resize(had + chunk);
        in.read(head.data() + had, static_cast<std::streamsize>(chunk));
        head.resize(had + static_cast<size_t>(in.gcount()));
        if (in.bad()) throw CsvUnreadable(path);
        // The mark is skipped for the test because a quote right after it would count as a quote
        // inside an unquoted value.
        const std::string_view text = std::string_view(head).substr(head.starts_with(kByteOrderMark) ? 3 : 0);
        if (firstRowEnds(text)) break;
        chunk *= 2;  // a header longer than a chunk: read on in fewer steps
    }
    if (encoding == CsvEncoding::Utf8 && head.starts_with(kByteOrderMark)) head.erase(0, 3);
    // Converting can wait until here, since comma, quote, CR and LF are the same bytes in all
    // three encodings. In UTF-8 the text may stop in the middle of a character, but past the first
    // row unless the file itself ends there.
    csvTextToUtf8(head, encoding);
    return head;
}

std::string invalidUtf8Message(size_t dataRow, size_t column, const std::string& field) {
    return "invalid UTF-8 in data row " + std::to_string(dataRow) + ", column " + std::to_string(column) + " (" +
           field + "); a CSV file must be UTF-8";
}

void loadCsvInto(const std::string& path, KeyedFile& file, const std::function<void(const LoadProgress&)>& onRecord,
                 ValueLosses* losses, CsvEncoding encoding) {
    CsvFile csv(path, encoding);

    std::vector<std::string> fieldNames;
    for (size_t i = 0; i < file.fieldCount(); ++i) fieldNames.push_back(file.fieldName(i));
    // Every record ends a line: room for them all at once, not by doubling.
    file.reserveRecords(file.recordCount() + csv.lineBreaks());

    bool header = true;
    LoadProgress progress;
    progress.bytesTotal = csv.size();
    size_t dataRow = 0;  // the records' rows, counted from 1 after the header
    std::string converted;  // a value in the host's character set, its storage reused
    const bool utf8 = standin::processCharset() == standin::Charset::Utf8;
    try {
        csv.forEachRow([&](const CsvRow& row) {
            if (header) {
                // Names must match exactly, in number, order and letter case.
                if (row.values != fieldNames) {
                    throw LineError(path, row.line,
                                        "header must name the fields " + joined(fieldNames) + " in order, got " +
                                            joined(row.values));
                }
                header = false;
                return;
            }
            // Blank lines do not reach this point, so in a file of one field an empty value has to
            // be written as "".
            if (row.values.size() != fieldNames.size()) {
                throw LineError(path, row.line,
                                    "row has " + std::to_string(row.values.size()) + " values, expected " +
                                        std::to_string(fieldNames.size()));
            }
            ++dataRow;
            for (size_t i = 0; i < row.values.size(); ++i) {
                // In UTF-8 a value is stored as it is written; in
                // Windows-1252 each character as its byte.
                const bool wellFormed = utf8 ? standin::isWellFormedUtf8(row.values[i])
                                             : standin::utf8ToWindows1252(row.values[i], converted);
                // A throw here skips appendBuffer, so the failing row is not added, although its
                // earlier fields are already assigned.
                if (!wellFormed) {
                    throw LineError(path, row.line, invalidUtf8Message(dataRow, i + 1, fieldNames[i]));
                }
                if (utf8) converted.assign(row.values[i]);
                file.field(i).assignText(converted);
                // Runs after the assignment because it is given the field as stored, beside the
                // text written and the text assigned.
                if (losses) losses->check(path, row.line, dataRow, i + 1, fieldNames[i], row.values[i], converted, file.field(i));
            }
            file.appendBuffer();
            ++progress.records;
            // Capped because `end` counts UTF-8 bytes: a Latin-1 file of 100 bytes with 10
            // characters above 0x7F would end at 110.
            progress.bytesRead = std::min(row.end, progress.bytesTotal);
            if (onRecord) onRecord(progress);
        });
    } catch (const CsvError& e) {
        // The parser knows the line but not the file, so the path is added here. CsvUnreadable is
        // no CsvError and passes through.
        throw LineError(path, e.line(), e.what());
    }
    // Reached when the text held no row, being empty or blank lines alone. A header without
    // records is accepted.
    if (header) throw LineError(path, 1, "no header row (expected " + joined(fieldNames) + ")");
}

}  // namespace engine
