// The select file's records in the order of one of its keys, read one value
// at a time when a view asks for it: nothing of the file is copied, so a
// list of a million records opens as fast as one of ten. Every read the
// pick list makes of the file goes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "standin/keyed_file.h"

namespace sim::ui {

class KeyOrderRows {
  public:
    // `key` null: record number order.
    KeyOrderRows(KeyedFile& file, FileKey* key);

    size_t size() const;
    uint32_t record(size_t row) const;
    // The row's value of field i, clipped; empty for a field the file lacks.
    std::string value(size_t row, size_t field) const;

    size_t fieldCount() const { return file_.fieldCount(); }
    const std::string& fieldName(size_t field) const { return file_.fieldName(field); }
    // The declared width of a string field, 24 for a number: what a view
    // sizes a column by without reading every record.
    size_t fieldWidth(size_t field) const;
    const std::string& fileName() const { return file_.declaredName(); }

    // How many values have been read so far (a view that reads on demand
    // reads only what it shows).
    size_t valuesRead() const { return valuesRead_; }

  private:
    KeyedFile& file_;
    // The key's own index, brought up to date once; null in record order.
    const std::vector<uint32_t>* order_ = nullptr;
    mutable size_t valuesRead_ = 0;
};

}  // namespace sim::ui
