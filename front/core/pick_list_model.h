// The pick list's records and where the person stands in them: a stretch of
// the select file in key order read through the windowed browse, the rows in
// view, the highlighted row, and the text typed to jump to the first record
// whose key begins with it (letter case ignored). The list opens with one
// seek and the rows around it, and each move reads only the rows it brings
// into view, so it opens and scrolls alike at any file size. Rows are
// numbered within what the list holds, not within the file: nothing here
// needs a record's rank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "front/core/browse_window.h"

namespace sim::ui {

class PickListModel {
  public:
    // `key` null: record number order. Opens on the record whose key is
    // `current` (clipped; case ignored for a nocase key), else the first,
    // with that record in the middle of `viewRows` rows where the file
    // allows.
    PickListModel(KeyedFile& file, FileKey* key, std::string_view current, size_t viewRows);

    // Rows held (the ones in view among them).
    size_t size() const { return window_.size(); }
    bool empty() const { return window_.size() == 0; }
    uint32_t record(size_t row) const { return window_.record(row); }
    // The row's value of field i, clipped; empty past the rows held.
    std::string value(size_t row, size_t field) const;
    size_t keyField() const { return window_.keyField(); }
    // Every record of the file is held (a file shorter than a few screens).
    bool holdsWholeFile() const { return window_.atStart() && window_.atEnd(); }
    const BrowseWindow& window() const { return window_; }
    // How many records the file holds; a database counts them to tell.
    uint32_t recordCount() { return window_.recordCount(); }

    // The highlighted row and the first row in view.
    size_t selected() const { return selected_; }
    size_t top() const { return top_; }
    size_t viewRows() const { return viewRows_; }
    // A new height of the view (a resized terminal); the highlight stays.
    void setViewRows(size_t rows);

    // Moves the highlight, kept within the file; clears the typed text.
    void moveBy(long rows);
    // To the first or the last record of the file.
    void moveToEnd(bool last);
    // To a row held (a click); past the rows held, to the last of them.
    void select(size_t row);
    // Adds a byte to the typed text and jumps to the first record whose key
    // begins with it. False, and nothing changes, when no record does.
    bool type(uint8_t byte);
    // Takes the last byte off the typed text (the highlight stays).
    void eraseTyped();
    const std::string& typed() const { return typed_; }

  private:
    // Rows read beyond the view on either side when the list (re)opens or
    // moves past what it holds.
    size_t margin() const { return viewRows_; }
    // Keeps the highlight in view and the view filled, reading what it
    // lacks, and lets go of rows far from the view.
    void settle();
    // Reads up to `count` rows before the first held; the rows numbers
    // follow them.
    size_t growBefore(size_t count);

    BrowseWindow window_;
    size_t viewRows_ = 1;
    size_t selected_ = 0;
    size_t top_ = 0;
    std::string typed_;
};

}  // namespace sim::ui
