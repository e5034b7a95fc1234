// The pick list's records and where the person stands in them, whatever
// toolkit shows them: a stretch of the select file in key order read
// through the windowed browse, the fields in column order, the rows in
// view, the highlighted row, and the text typed to jump to the first record
// whose key begins with it (letter case ignored). The list opens with one
// seek and the rows around it, and each move reads only the rows it brings
// into view, so it opens and scrolls alike at any file size. Rows are
// numbered within what the list holds, not within the file: nothing here
// needs a record's rank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front/core/browse_window.h"

namespace front {

// Told of every change to the rows held, before and after it, so that a
// toolkit's model of them can announce it. Rows are numbered as held
// before the change. Any part may be empty.
struct RowChanges {
    std::function<void(size_t first, size_t count)> inserting;  // at the front or the back
    std::function<void()> inserted;
    std::function<void(size_t first, size_t count)> removing;
    std::function<void()> removed;
    std::function<void()> resetting;  // every row may change
    std::function<void()> reset;
};

class PickListModel {
  public:
    // `key` null: record number order. Opens on the record whose key is
    // `current` (clipped; case ignored for a nocase key), else the first,
    // with that record in the middle of `viewRows` rows where the file
    // allows.
    PickListModel(KeyedFile& file, FileKey* key, std::string_view current, size_t viewRows);

    void watchRows(RowChanges changes) { changes_ = std::move(changes); }

    // Rows held (the ones in view among them).
    size_t size() const { return window_.size(); }
    bool empty() const { return window_.size() == 0; }
    uint32_t record(size_t row) const { return window_.record(row); }
    // The row's value of field i, clipped; empty past the rows held.
    std::string value(size_t row, size_t field) const;
    size_t keyField() const { return window_.keyField(); }
    // The file's fields in the order the list shows them: the key's first.
    // None for a file that declares no fields.
    const std::vector<size_t>& columns() const { return columns_; }
    // Every record of the file is held (a file shorter than a few screens).
    bool holdsWholeFile() const { return window_.atStart() && window_.atEnd(); }
    const BrowseWindow& window() const { return window_; }
    // How many records the file holds; a database counts them to tell.
    // Nothing when the store cannot tell.
    std::optional<uint32_t> recordCount() { return window_.recordCount(); }
    // The list waits for the person: the file's store lets go of what it
    // holds (each move already does; this is for the wait itself).
    void letGo() { window_.letGo(); }

    // The highlighted row and the first row in view.
    size_t selected() const { return selected_; }
    size_t top() const { return top_; }
    size_t viewRows() const { return viewRows_; }
    // A new height of the view (a resized window); the highlight stays.
    void setViewRows(size_t rows);

    // Moves the highlight, kept within the file; clears the typed text.
    void moveBy(long rows);
    // A page down or up: the rows in view less one.
    void movePage(bool down);
    // To the first or the last record of the file.
    void moveToEnd(bool last);
    // To a row held (a click); past the rows held, to the last of them.
    void select(size_t row);
    // Scrolls the view to begin at a row held, the highlight where it is
    // (a wheel, a scroll bar); near either end of the rows held it reads
    // more. A highlight the list has to let go of moves into the view.
    void scrollTo(size_t top);

    // Adds a character to the typed text and jumps to the first record
    // whose key begins with it all. False when no record does (the
    // highlight stays, and so do the characters typed: Backspace takes the
    // last one back).
    bool type(char32_t character);
    // Takes the last character off the typed text (the highlight stays).
    void eraseTyped();
    // What was typed since the last move, and whether a record begins
    // with all of it.
    const std::u32string& typed() const { return typed_; }
    bool typedFound() const { return found_ == typed_.size(); }
    // The footer's words for it: empty when nothing was typed, else
    // `find: TEXT`, or `nothing begins with "TEXT"` when no record does.
    std::u32string findNote() const;

  private:
    // Rows read beyond the view on either side when the list (re)opens or
    // moves past what it holds.
    size_t margin() const { return viewRows_; }
    // Keeps the highlight in view and the view filled, reading what it
    // lacks, and lets go of rows far from the view.
    void keepHighlightInView();
    // Lets go of rows far from the view, once the list holds too many.
    void trim();
    // Reads up to `count` rows after the last held (`forward`) or before
    // the first, the rows' numbers following; returns how many came.
    size_t grow(bool forward, size_t count);
    void shrink(bool front, size_t count);
    // Refills the rows held; `open` returns the row to highlight.
    template <typename Open>
    size_t reopen(Open&& open);
    // A move of the highlight by other means ends the typing.
    void forgetTyped() {
        typed_.clear();
        found_ = 0;
    }

    BrowseWindow window_;
    std::vector<size_t> columns_;
    RowChanges changes_;
    size_t viewRows_ = 1;
    size_t selected_ = 0;
    size_t top_ = 0;
    std::u32string typed_;
    size_t found_ = 0;  // how many of the typed characters a record begins with
};

// The words both pick lists say them with. The record count: "249
// records", "1 record", or, when the store could not tell,
// "record count unknown" (never "0 records" for a file that may hold many).
std::u32string recordCountText(std::optional<uint32_t> count);
// What the list says when its file's store failed: "the file cannot be
// read" for a list that got no record, "the file could not be read to the
// end" for one that holds some; empty while every read was answered.
std::u32string unreadNote(const PickListModel& list);

}  // namespace front
