// Records to and from the columns of table_layout.h, in PostgreSQL's binary
// forms: a row of COPY's binary format from a record's values, and a record's
// values from a read's result row.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "standin/postgres/connection.h"
#include "standin/postgres/table_layout.h"

namespace standin::postgres {

// What starts and what ends COPY's binary format.
std::string copyHeader();
std::string copyTrailer();

// Appends record `record` (its values in field order) as one COPY row.
void appendCopyRow(const TableLayout& layout, RecordValues values,
                   uint32_t record, std::string& out);

// Fills `row` (shaped as the file's records) from result row `at`. False when
// the row is not what the layout reads (a wrong width, a record number out
// of range).
bool decodeRow(const TableLayout& layout, const Result& result, int at, StoreRow& row);

}  // namespace standin::postgres
