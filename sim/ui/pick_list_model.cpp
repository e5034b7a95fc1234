/*
 * Gives random access by row number to a file that is browsed one step at a time. Each value read
 * goes through fetch(), which moves a cached window of rows to the one asked for, even in const
 * calls. The constructor and type() search by reading rows from 0 up, so the window ends where the
 * search stopped. The row count is taken once, at construction, and a row that can no longer be
 * read comes back as the blank row.
 */
#include "sim/ui/pick_list_model.h"

#include <algorithm>

#include "standin/charset.h"

namespace sim::ui {

namespace {

// Rows kept around the highlight: more than a screen, far less than a file.
constexpr size_t kWindowRows = 512;

}  // namespace

PickListModel::PickListModel(KeyedFile& file, FileKey* key, std::string_view current)
    : file_(file), key_(key), size_(file.recordCount()), blank_(file.makeRow()) {
    // Without a key keyField_ stays 0, so the search below compares the first field, ignoring
    // case.
    if (key != nullptr) keyField_ = key->field;
    for (BoundValue& value : blank_.values) value.clear(0);
    const bool nocase = key == nullptr || key->nocase;
    const std::string wanted(standin::clipped(nocase ? standin::upperText(current) : std::string(current)));
    if (wanted.empty()) return;
    for (size_t row = 0; row < size_; ++row) {
        std::string found = nocase ? keyText(row) : value(row, keyField_);
        if (found == wanted) {
            selected_ = row;
            return;
        }
    }
}

std::string PickListModel::value(size_t row, size_t field) const {
    if (field >= file_.fieldCount()) return {};
    return std::string(standin::clipped(fetch(row).values[field].text()));
}

// In key order, steps from the nearest row known: the window's edges or
// either end of the key. In record order row r is record r + 1.
const standin::StoreRow& PickListModel::fetch(size_t row) const {
    using standin::StoreResult;
    // The reference returned holds only until the next fetch, which may overwrite or drop that
    // row.
    if (row >= size_) return blank_;
    if (key_ == nullptr) {
        if (window_.empty()) window_.push_back(file_.makeRow());
        standin::StoreRow& only = window_.front();
        if (only.record != row + 1 && file_.browseRecord(static_cast<uint32_t>(row + 1), only) != StoreResult::Ok) {
            // Zero matches no row + 1, so after a failed read the next call tries the file again
            // instead of trusting the buffer.
            only.record = 0;
            return blank_;
        }
        return only;
    }
    const size_t windowEnd = windowStart_ + window_.size();
    if (row >= windowStart_ && row < windowEnd) return window_[row - windowStart_];
    // Steps needed from the nearer edge: with rows 100 to 611 held, row 99 and row 612 are each
    // one step away. An empty window counts as endlessly far, which forces a start from one end.
    const size_t fromWindow = window_.empty() ? SIZE_MAX : row < windowStart_ ? windowStart_ - row : row - windowEnd + 1;
    const size_t fromLast = size_ - 1 - row;
    // Of 1000 rows with 100 to 611 held, row 990 is 379 steps from the window but 9 from the last
    // row, so the window is dropped and begun again at the end.
    if (fromWindow > std::min(row, fromLast)) {
        const bool last = fromLast < row;
        standin::StoreRow anchor = file_.makeRow();
        window_.clear();
        if (file_.browseEnd(key_, last, anchor) != StoreResult::Ok) return blank_;
        windowStart_ = last ? size_ - 1 : 0;
        window_.push_back(std::move(anchor));
    }
    while (row < windowStart_ || row >= windowStart_ + window_.size()) {
        const bool forward = row >= windowStart_;
        const standin::StoreRow& from = forward ? window_.back() : window_.front();
        standin::StoreRow next = file_.makeRow();
        // A failed step leaves the window as far as it got, still without gaps, so later calls can
        // go on from it.
        if (file_.browseStep(key_, file_.placeOf(key_, from), forward, next) != StoreResult::Ok) return blank_;
        if (forward) {
            window_.push_back(std::move(next));
            if (window_.size() > kWindowRows) {
                window_.pop_front();
                // The window's first row has gone, so its number moves up with it. Dropping from
                // the back, as below, leaves the start unchanged.
                ++windowStart_;
            }
        } else {
            window_.push_front(std::move(next));
            --windowStart_;
            if (window_.size() > kWindowRows) window_.pop_back();
        }
    }
    return window_[row - windowStart_];
}

std::string PickListModel::keyText(size_t row) const {
    return standin::upperText(value(row, keyField_));
}

void PickListModel::moveBy(long rows) {
    typed_.clear();
    if (size_ == 0) return;
    long last = static_cast<long>(size_) - 1;
    // Signed arithmetic lets a move pass the top before it is clamped: from row 3, -5 gives -2 and
    // then row 0.
    selected_ = static_cast<size_t>(std::clamp(static_cast<long>(selected_) + rows, 0L, last));
}

void PickListModel::moveTo(size_t row) {
    typed_.clear();
    if (size_ != 0) selected_ = std::min(row, size_ - 1);
}

bool PickListModel::type(uint8_t byte) {
    // Only the comparison is upper-cased; typed_ keeps the bytes as entered. The search starts at
    // row 0, not at the highlight, so a longer text still finds the first match.
    std::string wanted = standin::upperText(typed_ + static_cast<char>(byte));
    for (size_t row = 0; row < size_; ++row) {
        if (keyText(row).starts_with(wanted)) {
            typed_ += static_cast<char>(byte);
            selected_ = row;
            return true;
        }
    }
    return false;
}

void PickListModel::eraseTyped() {
    // pop_back on an empty string is undefined, hence the test.
    if (!typed_.empty()) typed_.pop_back();
}

}  // namespace sim::ui
