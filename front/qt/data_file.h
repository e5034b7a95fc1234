// A lookup field's records made a keyed file of the stand-in runtime: the
// fields declared as the application gave them, one key on the key field,
// the records in the store the data names (a SQLite or PostgreSQL table
// opened as it is, or a CSV file or rows loaded into memory).
#pragma once

#include <QStringList>
#include <memory>
#include <string>

#include "lookupfield/qt/lookup_data.h"
#include "standin/keyed/keyed_file.h"
#include "standin/values/charset.h"

namespace lookupfield::qt::detail {

struct DataFile {
    std::shared_ptr<KeyedFile> file;
    FileKey* key = nullptr;
    std::string error;  // why there is no file
};

// Fixes the process's character set as the application chose it (see
// LookupField::setCharacterSet) before the records open.
DataFile openDataFile(const LookupData& data, const LookupOptions& options);

// The character set chosen for the fields, and fixed for the process from
// the first that opens its records on.
standin::Charset chosenCharset();
void fixCharacterSet();

// The file's field names, in their order.
QStringList fieldNamesOf(const KeyedFile& file);

// An application's text as the runtime's bytes in the chosen character
// set, `?` for a character the set lacks (front::qt::plainText in
// front/qt/host_text.h is the way back).
std::string hostBytes(const QString& text);

}  // namespace lookupfield::qt::detail
