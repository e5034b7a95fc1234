// The pick list's records and where the person stands in them: the select
// file in key order, the highlighted row, and the text typed to jump to the
// first record whose key begins with it (letter case ignored). Rows are read
// from the file as they are needed; finding a record in a string key that
// ignores case is a binary search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/ui/key_order_rows.h"
#include "standin/keyed_file.h"

namespace sim::ui {

class PickListModel {
  public:
    // `key` null: record number order. The row of the record whose key is
    // `current` (blank-padded; case ignored for a nocase key) is
    // highlighted, the first of them when there are several, else the
    // first row.
    PickListModel(KeyedFile& file, FileKey* key, std::string_view current);

    const KeyOrderRows& rows() const { return rows_; }
    size_t size() const { return rows_.size(); }
    uint32_t record(size_t row) const { return rows_.record(row); }
    // The record's value of field i, clipped.
    std::string value(size_t row, size_t field) const { return rows_.value(row, field); }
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
    // The first row whose key begins with `prefix` (upper-cased), or size().
    size_t firstBeginningWith(const std::string& prefix) const;
    // The first row whose key is `wanted`, or size().
    size_t firstEqualTo(std::string_view wanted) const;
    // The key's first `length` bytes of the row, blank-padded, upper-cased
    // when `upper`.
    std::string keyPrefix(size_t row, size_t length, bool upper) const;

    KeyOrderRows rows_;
    size_t keyField_ = 0;
    bool nocase_ = true;
    // Rows stand in the order of the key's bytes (upper-cased for nocase):
    // searches may halve the list.
    bool bytewise_ = false;
    size_t selected_ = 0;
    std::string typed_;
};

}  // namespace sim::ui
