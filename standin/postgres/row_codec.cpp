#include "standin/postgres/row_codec.h"

#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "standin/values/charset.h"
#include "standin/postgres/big_endian.h"
#include "standin/keyed/record_codec.h"
#include "standin/keyed/sort_key.h"
#include "standin/values/windows1252.h"

namespace standin::postgres {
namespace {

void putColumn(std::string_view bytes, std::string& out) {
    putBigEndian(static_cast<uint32_t>(bytes.size()), 4, out);
    out.append(bytes);
}

void putNull(std::string& out) { putBigEndian(0xFFFFFFFFu, 4, out); }

// Bytes that the text column cannot give back as they are: 0x00 (text
// holds no NUL) and the five that Windows-1252 leaves undefined (their C1
// controls read back as `?`).
// In UTF-8: 0x00, and bytes that are no well-formed UTF-8 (the server
// takes none).
bool needsExactBytes(std::string_view bytes, Charset charset) {
    if (charset == Charset::Utf8) return bytes.find('\0') != std::string_view::npos || !isWellFormedUtf8(bytes);
    for (char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        if (b == 0x00 || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) return true;
    }
    return false;
}

// The text column's UTF-8, in `utf8`: a 0x00 byte shows as U+FFFD (the
// exact bytes are beside it).
// A UTF-8 text is its own, but for a 0x00 or a malformed byte, each U+FFFD.
void textOf(std::string_view bytes, std::string& utf8, Charset charset) {
    if (charset == Charset::Utf8) {
        if (!needsExactBytes(bytes, charset)) {
            utf8.assign(bytes);
            return;
        }
        utf8.clear();
        for (size_t at = 0; at < bytes.size();) {
            const size_t length = characterLength(bytes, at, Charset::Utf8);
            const auto b = static_cast<uint8_t>(bytes[at]);
            if (b == 0x00 || (length == 1 && b >= 0x80)) {
                utf8 += "\xEF\xBF\xBD";
            } else {
                utf8.append(bytes.substr(at, length));
            }
            at += length;
        }
        return;
    }
    windows1252ToUtf8(bytes, utf8);
    if (utf8.find('\0') == std::string::npos) return;
    std::string out;
    for (char c : utf8) {
        if (c == '\0') {
            out += "\xEF\xBF\xBD";
        } else {
            out += c;
        }
    }
    utf8 = std::move(out);
}

// A string value cut or blank-padded to the field's width, as `record` cuts
// (in UTF-8 at whole characters).
void assignBytes(std::string_view bytes, BoundValue& value, Charset charset) {
    const size_t width = value.bytes.size();
    const size_t kept = wholeCharactersWithin(bytes, std::min(width, bytes.size()), charset);
    value.bytes.replace(0, kept, bytes.data(), kept);
    std::fill(value.bytes.begin() + static_cast<std::ptrdiff_t>(kept), value.bytes.end(), kBlank);
}

}  // namespace

std::string copyHeader() {
    std::string out("PGCOPY\n\377\r\n\0", 11);
    putBigEndian(0, 4, out);  // flags
    putBigEndian(0, 4, out);  // header extension length
    return out;
}

std::string copyTrailer() {
    std::string out;
    putBigEndian(0xFFFF, 2, out);
    return out;
}

void appendCopyRow(const TableLayout& layout, RecordValues values, uint32_t record, CopyRowScratch& scratch,
                   std::string& out) {
    const FileSchema& schema = layout.schema();
    size_t columns = schema.fields.size() + 1 + layout.sortColumns().size();
    for (const FieldSpec& field : schema.fields) columns += field.type == ValueType::String ? 1 : 0;
    putBigEndian(columns, 2, out);

    auto& [stored, text, exactColumns, storedKey, kept] = scratch;
    // The exact bytes columns follow all the fields: gathered as each string
    // is encoded, so that it is encoded once.
    exactColumns.clear();
    // Each string's bytes without their trailing blanks, as the text column
    // holds them: whether its sort key derives from them.
    kept.resize(schema.fields.size());
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const FieldSpec& field = schema.fields[i];
        const BoundValue& value = *values[i];
        switch (field.type) {
            case ValueType::String: {
                stored.assign(field.width, kBlank);
                encodeField(value, stored.data(), field.width);
                kept[i].assign(clipped(stored));
                textOf(kept[i], text, layout.charset());
                putColumn(text, out);
                if (needsExactBytes(kept[i], layout.charset())) {
                    putColumn(kept[i], exactColumns);
                } else {
                    putNull(exactColumns);
                }
                break;
            }
            case ValueType::Long:
                putBigEndian(4, 4, out);
                putBigEndian(static_cast<uint32_t>(value.longValue), 4, out);
                break;
            case ValueType::Real:
                putBigEndian(8, 4, out);
                putBigEndian(std::bit_cast<uint64_t>(value.realValue), 8, out);
                break;
        }
    }
    out += exactColumns;
    putBigEndian(8, 4, out);
    putBigEndian(record, 8, out);
    for (const TableLayout::SortColumn& column : layout.sortColumns()) {
        const FieldSpec& field = schema.fields[column.field];
        storedSortKeyOfValue(*values[column.field], column.nocase, field.width, storedKey);
        if (field.type == ValueType::String) {
            if (TableLayout::derivesSortKey(kept[column.field], storedKey, column.nocase)) {
                putNull(out);
                continue;
            }
        }
        putColumn(storedKey, out);
    }
}

RowFit decodeRow(const TableLayout& layout, const Result& result, int at, StoreRow& row) {
    const FileSchema& schema = layout.schema();
    if (row.values.size() != schema.fields.size()) return RowFit::Unfit;
    int exact = static_cast<int>(schema.fields.size());  // the first exact-bytes column
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const FieldSpec& field = schema.fields[i];
        BoundValue& value = row.values[i];
        const int column = static_cast<int>(i);
        // A NULL, which an application's own table may hold, reads as the
        // empty text, 0 or NaN, as its sort key was made (write_rules.h).
        const bool null = result.isNull(at, column);
        const std::string_view bytes = null ? std::string_view() : result.bytes(at, column);
        if (null && field.type != ValueType::String) {
            if (field.type == ValueType::Long) {
                value.longValue = 0;
            } else {
                value.realValue = std::numeric_limits<double>::quiet_NaN();
            }
            continue;
        }
        switch (field.type) {
            case ValueType::String: {
                if (!result.isNull(at, exact)) {
                    assignBytes(result.bytes(at, exact), value, layout.charset());
                } else if (layout.charset() == Charset::Utf8) {
                    // Text the server holds is UTF-8: the table's own.
                    assignBytes(bytes, value, Charset::Utf8);
                } else {
                    // Text the server holds is UTF-8; a character Windows-1252
                    // lacks reads as `?`, as a CSV load reads it.
                    const std::optional<std::string> text = utf8ToWindows1252(bytes);
                    if (!text) return RowFit::Unfit;
                    assignBytes(*text, value, Charset::Windows1252);
                }
                ++exact;
                break;
            }
            case ValueType::Long:
                if (bytes.size() != 4) return RowFit::Unfit;
                value.longValue = static_cast<int32_t>(static_cast<uint32_t>(readBigEndian(bytes)));
                break;
            case ValueType::Real:
                if (bytes.size() != 8) return RowFit::Unfit;
                value.realValue = std::bit_cast<double>(readBigEndian(bytes));
                break;
        }
    }
    if (result.isNull(at, exact)) return RowFit::NoRecordNumber;
    const int64_t record = result.int64At(at, exact);
    if (record < 1 || record > std::numeric_limits<uint32_t>::max()) return RowFit::NoRecordNumber;
    row.record = static_cast<uint32_t>(record);
    return RowFit::Fits;
}

}  // namespace standin::postgres
