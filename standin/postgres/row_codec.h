// Records to and from the columns of table_layout.h, in PostgreSQL's binary
// forms: a row of COPY's binary format from a record's values, and a record's
// values from a read's result row.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "standin/postgres/connection.h"
#include "standin/postgres/table_layout.h"

namespace standin::postgres {

// What starts and what ends COPY's binary format.
std::string copyHeader();
std::string copyTrailer();

// What making a COPY row needs beside it, kept by the caller from row to
// row so that a row allocates nothing.
struct CopyRowScratch {
    std::string stored;        // a string cut or padded to its width
    std::string text;          // its UTF-8
    std::string exactColumns;  // the exact bytes columns, gathered
    std::string storedKey;
    std::vector<std::string> kept;  // each string without its trailing blanks
};

// Appends record `record` (its values in field order) as one COPY row.
void appendCopyRow(const TableLayout& layout, RecordValues values, uint32_t record, CopyRowScratch& scratch,
                   std::string& out);

// What reading a row found.
enum class RowFit { Fits, Unfit, NoRecordNumber };
// Fills `row` (shaped as the file's records) from result row `at`. Unfit
// when a value is not what the layout reads (a wrong width), NoRecordNumber
// when its `_record` is none the runtime can give (NULL, or outside 1 to
// 4294967295).
RowFit decodeRow(const TableLayout& layout, const Result& result, int at, StoreRow& row);

}  // namespace standin::postgres
