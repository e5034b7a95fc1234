#include "engine/csv_loader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

CsvUnreadable::CsvUnreadable(const std::string& path)
    : std::runtime_error([&] {
          std::error_code ignored;
          const std::string resolved = std::filesystem::absolute(path, ignored).lexically_normal().string();
          return "cannot read " + resolved + ": " + whyUnreadable(path);
      }()) {}

std::optional<CsvEncoding> csvEncodingNamed(std::string_view name) {
    std::string lower(name);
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
    out.reserve(text.size() + text.size() / 8);
    // Latin-1's bytes are the first 256 code points.
    for (char c : text) standin::appendUtf8(out, static_cast<uint8_t>(c));
    text = std::move(out);
}

std::string readCsvFile(const std::string& path, CsvEncoding encoding) {
    std::optional<std::string> read = readWholeFile(path);
    if (!read) throw CsvUnreadable(path);
    if (encoding == CsvEncoding::Utf8 && read->starts_with("\xEF\xBB\xBF")) read->erase(0, 3);
    csvTextToUtf8(*read, encoding);
    return std::move(*read);
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether `head` holds its first row up to and with its line break: a row
// cut short by the end of `head` may go on (or its quote close) further on.
bool firstRowEnds(std::string_view head) {
    try {
        const std::optional<CsvRow> row = firstCsvRow(head);
        return row && row->end > 0 && head[row->end - 1] == '\n';
    } catch (const CsvError&) {
        return false;  // an unterminated quote, say, that closes further on
    }
}

}  // namespace

CsvText::CsvText(const std::string& path, CsvEncoding encoding) {
    const int fd = encoding == CsvEncoding::Utf8 ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    struct stat status {};
    if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        void* at = ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
            mapped_ = at;
            mappedSize_ = static_cast<size_t>(status.st_size);
            ::madvise(mapped_, mappedSize_, MADV_SEQUENTIAL);
        }
    }
    if (fd >= 0) ::close(fd);
    if (mapped_ != nullptr) {
        text_ = std::string_view(static_cast<const char*>(mapped_), mappedSize_);
        if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
    } else {
        read_ = readCsvFile(path, encoding);
        text_ = read_;
    }
}

CsvText::~CsvText() {
    if (mapped_ != nullptr) ::munmap(mapped_, mappedSize_);
}

void CsvText::release(size_t offset) {
    if (mapped_ == nullptr) return;
    // In whole pages, and some at a time: each call costs a system call.
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    constexpr size_t kStep = size_t{8} << 20;
    const size_t upTo = static_cast<size_t>(text_.data() + offset - static_cast<const char*>(mapped_)) / page * page;
    if (upTo < released_ + kStep) return;
    ::madvise(static_cast<char*>(mapped_) + released_, upTo - released_, MADV_DONTNEED);
    released_ = upTo;
}

std::string readCsvHead(const std::string& path, CsvEncoding encoding) {
    std::error_code error;
    // A folder opens as a stream and then reads as nothing.
    if (!std::filesystem::is_regular_file(path, error)) throw CsvUnreadable(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CsvUnreadable(path);
    std::string head;
    size_t chunk = 64 * 1024;
    while (in) {
        const size_t had = head.size();
        head.resize(had + chunk);
        in.read(head.data() + had, static_cast<std::streamsize>(chunk));
        head.resize(had + static_cast<size_t>(in.gcount()));
        if (in.bad()) throw CsvUnreadable(path);
        const std::string_view text = std::string_view(head).substr(head.starts_with(kByteOrderMark) ? 3 : 0);
        if (firstRowEnds(text)) break;
        chunk *= 2;  // a header longer than a chunk: read on in fewer steps
    }
    if (encoding == CsvEncoding::Utf8 && head.starts_with(kByteOrderMark)) head.erase(0, 3);
    csvTextToUtf8(head, encoding);
    return head;
}

std::string invalidUtf8Message(size_t dataRow, size_t column, const std::string& field) {
    return "invalid UTF-8 in data row " + std::to_string(dataRow) + ", column " + std::to_string(column) + " (" +
           field + "); a CSV file must be UTF-8";
}

void loadCsvInto(const std::string& path, KeyedFile& file, const std::function<void(const LoadProgress&)>& onRecord,
                 ValueLosses* losses, CsvEncoding encoding) {
    CsvText csv(path, encoding);
    const std::string_view content = csv.text();

    std::vector<std::string> fieldNames;
    for (size_t i = 0; i < file.fieldCount(); ++i) fieldNames.push_back(file.fieldName(i));
    // Every record ends a line: room for them all at once, not by doubling.
    // Counted in pieces, each handed back once counted.
    size_t lines = 0;
    for (size_t at = 0; at < content.size(); at += size_t{1} << 24) {
        const std::string_view piece = content.substr(at, size_t{1} << 24);
        lines += static_cast<size_t>(std::count(piece.begin(), piece.end(), '\n'));
        csv.release(at + piece.size());
    }
    file.reserveRecords(file.recordCount() + lines);
    csv.restart();

    bool header = true;
    LoadProgress progress;
    progress.bytesTotal = content.size();
    size_t dataRow = 0;  // the records' rows, counted from 1 after the header
    std::string converted;  // a value in the host's character set, its storage reused
    const bool utf8 = standin::processCharset() == standin::Charset::Utf8;
    try {
        forEachCsvRow(content, [&](const CsvRow& row) {
            if (header) {
                if (row.values != fieldNames) {
                    throw LineError(path, row.line,
                                        "header must name the fields " + joined(fieldNames) + " in order, got " +
                                            joined(row.values));
                }
                header = false;
                return;
            }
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
                if (!wellFormed) {
                    throw LineError(path, row.line, invalidUtf8Message(dataRow, i + 1, fieldNames[i]));
                }
                if (utf8) converted.assign(row.values[i]);
                file.field(i).assignText(converted);
                if (losses) losses->check(path, row.line, dataRow, i + 1, fieldNames[i], row.values[i], converted, file.field(i));
            }
            file.appendBuffer();
            ++progress.records;
            progress.bytesRead = row.end;
            csv.release(row.end);
            if (onRecord) onRecord(progress);
        });
    } catch (const CsvError& e) {
        throw LineError(path, e.line(), e.what());
    }
    if (header) throw LineError(path, 1, "no header row (expected " + joined(fieldNames) + ")");
}

}  // namespace engine
