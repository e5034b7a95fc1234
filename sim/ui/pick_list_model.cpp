#include "sim/ui/pick_list_model.h"

#include <algorithm>

#include "standin/charset.h"

namespace sim::ui {
namespace {

// The first row in [0, size) for which `below` is false; `below` must hold
// for a leading run of rows and for none after it.
template <typename Below>
size_t partitionPoint(size_t size, Below below) {
    size_t first = 0, count = size;
    while (count > 0) {
        size_t half = count / 2;
        if (below(first + half)) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

}  // namespace

PickListModel::PickListModel(KeyedFile& file, FileKey* key, std::string_view current)
    : rows_(file, key) {
    if (key != nullptr) {
        keyField_ = key->field;
        nocase_ = key->nocase;
        bytewise_ = file.field(key->field).type == standin::ValueType::String;
    }
    const std::string_view wanted = standin::clipped(current);
    if (wanted.empty()) return;
    const size_t row = firstEqualTo(wanted);
    if (row < size()) selected_ = row;
}

std::string PickListModel::keyPrefix(size_t row, size_t length, bool upper) const {
    std::string key = rows_.value(row, keyField_);
    key.resize(length, standin::kBlank);
    return upper ? standin::upperText(key) : key;
}

size_t PickListModel::firstEqualTo(std::string_view wanted) const {
    const std::string sought = nocase_ ? standin::upperText(wanted) : std::string(wanted);
    auto key = [&](size_t row) {
        std::string value = rows_.value(row, keyField_);
        return nocase_ ? standin::upperText(value) : value;
    };
    if (bytewise_) {
        size_t row = partitionPoint(size(), [&](size_t r) { return standin::compareBlankPadded(key(r), sought) < 0; });
        return row < size() && standin::compareBlankPadded(key(row), sought) == 0 ? row : size();
    }
    for (size_t row = 0; row < size(); ++row) {
        if (standin::compareBlankPadded(key(row), sought) == 0) return row;
    }
    return size();
}

size_t PickListModel::firstBeginningWith(const std::string& prefix) const {
    const size_t length = prefix.size();
    if (bytewise_ && nocase_) {
        // The key's first bytes rise with the key: the first row whose
        // prefix is not below the typed text is the one, if any is.
        size_t row = partitionPoint(size(), [&](size_t r) { return keyPrefix(r, length, true) < prefix; });
        return row < size() && keyPrefix(row, length, true) == prefix ? row : size();
    }
    // Letter case ignored over a key that keeps it (or a number, or record
    // order): the matches need not stand together, so each row is looked at.
    for (size_t row = 0; row < size(); ++row) {
        if (keyPrefix(row, length, true) == prefix) return row;
    }
    return size();
}

void PickListModel::moveBy(long rows) {
    typed_.clear();
    if (size() == 0) return;
    long last = static_cast<long>(size()) - 1;
    selected_ = static_cast<size_t>(std::clamp(static_cast<long>(selected_) + rows, 0L, last));
}

void PickListModel::moveTo(size_t row) {
    typed_.clear();
    if (size() > 0) selected_ = std::min(row, size() - 1);
}

bool PickListModel::type(uint8_t byte) {
    std::string wanted = standin::upperText(typed_ + static_cast<char>(byte));
    size_t row = firstBeginningWith(wanted);
    if (row >= size()) return false;
    typed_ += static_cast<char>(byte);
    selected_ = row;
    return true;
}

void PickListModel::eraseTyped() {
    if (!typed_.empty()) typed_.pop_back();
}

}  // namespace sim::ui
