/*
 * Keeps a pick list's rows as record numbers, in key order or else file order, with one selected
 * row and the text typed so far. The constructor selects the row that matches the current value;
 * after that, moves clear the typed text, while typing extends it and jumps to the first row that
 * begins with it.
 */
#include "sim/demo/pick_list_model.h"

#include <algorithm>

#include "standin/charset.h"

namespace sim::demo {

PickListModel::PickListModel(KeyedFile& file, FileKey* key, std::string_view current)
    : file_(file) {
    if (key != nullptr) {
        records_ = file.keyOrder(key);
        keyField_ = key->field;
    } else {
        for (uint32_t r = 1; r <= file.recordCount(); ++r) records_.push_back(r);
    }
    // Both sides of the comparison are clipped and folded alike: under a nocase key `smith` finds
    // `SMITH`, under any other key it does not.
    const bool nocase = key == nullptr || key->nocase;
    const std::string wanted(standin::clipped(nocase ? standin::upperText(current) : std::string(current)));
    if (wanted.empty()) return;
    for (size_t row = 0; row < records_.size(); ++row) {
        std::string found = nocase ? keyText(row) : value(row, keyField_);
        if (found == wanted) {
            selected_ = row;
            return;
        }
    }
}

std::string PickListModel::value(size_t row, size_t field) const {
    if (field >= file_.fieldCount()) return {};
    return std::string(standin::clipped(file_.recordValue(records_[row], field).text()));
}

std::string PickListModel::keyText(size_t row) const {
    return standin::upperText(value(row, keyField_));
}

void PickListModel::moveBy(long rows) {
    typed_.clear();
    if (records_.empty()) return;
    long last = static_cast<long>(records_.size()) - 1;
    // Signed arithmetic lets a move run past either end before it is clamped: from row 2 of 10, -5
    // gives 0 and +20 gives 9.
    selected_ = static_cast<size_t>(std::clamp(static_cast<long>(selected_) + rows, 0L, last));
}

void PickListModel::moveTo(size_t row) {
    typed_.clear();
    if (!records_.empty()) selected_ = std::min(row, records_.size() - 1);
}

bool PickListModel::type(uint8_t byte) {
    // Typing ignores case whatever the key says. A byte that no row fits is dropped, leaving text
    // and selection as they were.
    std::string wanted = standin::upperText(typed_ + static_cast<char>(byte));
    for (size_t row = 0; row < records_.size(); ++row) {
        if (keyText(row).starts_with(wanted)) {
            typed_ += static_cast<char>(byte);
            selected_ = row;
            return true;
        }
    }
    return false;
}

// The selection can stay: a row that begins with the longer text also begins with the shorter.
void PickListModel::eraseTyped() {
    if (!typed_.empty()) typed_.pop_back();
}

}  // namespace sim::demo
