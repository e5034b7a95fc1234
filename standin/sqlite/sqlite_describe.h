// What a SQLite table made for a keyed file holds, read back from the
// database: the fields as the fields table records them (in their order,
// with their types and widths) and the keys whose order columns are
// indexed, so that a scenario can declare the file without guessing.
#pragma once

#include <string>

#include "standin/keyed/record_store.h"

namespace standin::sqlite {

// The keys come in field order, a key that keeps letter case before one
// that ignores it. Throws StoreError when the database cannot be read or
// has no such table, or the fields table records none of its fields (a
// table some other program made).
FileSchema describeTable(const std::string& path, const std::string& table);
// The character set the table records: "" for none (Windows-1252).
std::string describedCharset(const std::string& path, const std::string& table);

}  // namespace standin::sqlite
