// A stretch of the select file in key order, read through the file's browse
// as a view scrolls: it opens on one record with a few rows around it and
// grows or shrinks at either end, one step from the rows it already holds.
// Nothing needs the record's rank or the whole file, so a list of a million
// records opens and scrolls as fast as one of ten, whatever store holds
// them. Every read a windowed pick list makes of its file goes through here,
// and each operation lets go of what the store holds before it returns: the
// list waits for a person, and a database must not stay locked meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "standin/keyed/keyed_file.h"
#include "standin/keyed/record_store.h"

namespace front {

namespace testing {
struct BrowseWindowProbe;
}

class BrowseWindow {
  public:
    // `key` null: record number order.
    BrowseWindow(KeyedFile& file, FileKey* key);

    size_t size() const { return rows_.size(); }
    uint32_t record(size_t row) const { return rows_[row].record; }
    // The row's value of field i, clipped; empty for a field the file lacks.
    std::string value(size_t row, size_t field) const;
    // The window holds the file's first / last record.
    bool atStart() const { return atStart_; }
    bool atEnd() const { return atEnd_; }
    // The store could not answer a read (the window stops growing there).
    bool failed() const { return failed_; }

    KeyedFile& file() const { return file_; }
    // How many records the file holds (0 when its store cannot tell).
    std::optional<uint32_t> recordCount();
    size_t keyField() const { return keyField_; }

    // Refills the window: on the first record whose key equals `text` as
    // the host compares texts (blank-padded; letter case ignored for a
    // nocase key), with up to `around` rows on either side. Without such a
    // record, on the first record of the file. Returns the row of the
    // record opened on (0 when the file is empty).
    size_t openOn(std::string_view text, size_t around);
    // Refills the window at the first or the last record.
    size_t openAtEnd(bool last, size_t around);
    // Refills it on the first record whose key begins with `prefix`, letter
    // case ignored (a key shorter than the prefix counts as blank-padded).
    // Nothing, and the window unchanged, when no record does.
    std::optional<size_t> openOnPrefix(std::string_view prefix, size_t around);
    // The finding half of openOnPrefix: the record, the window unchanged.
    std::optional<standin::StoreRow> findPrefix(std::string_view prefix);
    // Refills the window on a record found, with up to `around` rows on
    // either side; returns its row.
    size_t openOnRow(standin::StoreRow row, size_t around);

    // Reads up to `count` more rows after the last (`forward`) or before the
    // first; returns how many it read. `beforeAdding`, when given, hears how
    // many once they are read and before the window holds them (a view's
    // model announces them then).
    size_t grow(bool forward, size_t count, const std::function<void(size_t)>& beforeAdding = {});
    // Forgets `count` rows at the front or the back.
    void shrink(bool front, size_t count);

    // The store lets go of its read transaction, if it holds one.
    void letGo();

  private:
    friend struct testing::BrowseWindowProbe;  // what the tests look at
    using Row = standin::StoreRow;
    bool first(bool last, Row& row);
    bool step(const Row& from, bool forward, Row& row);
    bool read(standin::StoreResult result);
    bool beginsWith(const Row& row, const std::string& upperPrefix) const;

    KeyedFile& file_;
    FileKey* key_ = nullptr;
    size_t keyField_ = 0;
    bool seekable_ = false;  // a string key whose sort key is its bytes
    std::deque<Row> rows_;
    bool atStart_ = true;
    bool atEnd_ = true;
    bool failed_ = false;
    size_t rowsRead_ = 0;
};

}  // namespace front
