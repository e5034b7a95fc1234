// The pick list's records and where the person stands in them: the select
// file in key order, the highlighted row, and the text typed to jump to the
// first record whose key begins with it (letter case ignored). Rows are read
// through the file's browse a page at a time, stepping from the rows already
// read or from either end, so that a big file is never copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "standin/keyed_file.h"

namespace sim::ui {

class PickListModel {
  public:
    // `key` null: record number order. The row of the record whose key is
    // `current` (clipped; case ignored for a nocase key) is highlighted,
    // else the first row.
    PickListModel(KeyedFile& file, FileKey* key, std::string_view current);

    size_t size() const { return size_; }
    uint32_t record(size_t row) const { return fetch(row).record; }
    // The record's value of field i, clipped.
    std::string value(size_t row, size_t field) const;
    size_t selected() const { return selected_; }
    size_t keyField() const { return keyField_; }

    // Moves the highlight, kept within the list; clears the typed text.
    void moveBy(long rows);
    void moveTo(size_t row);
    // Adds a byte to the typed text and jumps to the first record whose key
    // begins with it. False, and nothing changes, when no record does.
    bool type(uint8_t byte);
    // Takes the last byte off the typed text (the highlight stays).
    void eraseTyped();
    const std::string& typed() const { return typed_; }

  private:
    std::string keyText(size_t row) const;  // upper-cased, clipped
    // The row's record; a blank one when the file no longer has that row.
    const standin::StoreRow& fetch(size_t row) const;

    KeyedFile& file_;
    FileKey* key_ = nullptr;
    size_t size_ = 0;
    // The rows read last: rows windowStart_ on, in order (in record order,
    // the one row read last).
    mutable std::deque<standin::StoreRow> window_;
    mutable size_t windowStart_ = 0;
    standin::StoreRow blank_;
    size_t keyField_ = 0;
    size_t selected_ = 0;
    std::string typed_;
};

}  // namespace sim::ui
