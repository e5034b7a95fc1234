#include "front/core/pick_list_model.h"

#include <algorithm>
#include <utility>

namespace sim::ui {

namespace {

// The most rows held: several screens, far less than a big file.
constexpr size_t kMostRows = 1000;

}  // namespace

PickListModel::PickListModel(KeyedFile& file, FileKey* key, std::string_view current, size_t viewRows)
    : window_(file, key), viewRows_(std::max<size_t>(1, viewRows)) {
    selected_ = window_.openOn(current, viewRows_ + margin());
    // The entry's record in the middle of the view at first.
    top_ = selected_ > viewRows_ / 2 ? selected_ - viewRows_ / 2 : 0;
    settle();
}

std::string PickListModel::value(size_t row, size_t field) const {
    return window_.value(row, field);
}

void PickListModel::setViewRows(size_t rows) {
    viewRows_ = std::max<size_t>(1, rows);
    settle();
}

size_t PickListModel::growBefore(size_t count) {
    const size_t added = window_.grow(false, count);
    selected_ += added;
    top_ += added;
    return added;
}

void PickListModel::settle() {
    if (empty()) {
        selected_ = top_ = 0;
        return;
    }
    selected_ = std::min(selected_, size() - 1);
    if (selected_ < top_) top_ = selected_;
    if (selected_ >= top_ + viewRows_) top_ = selected_ - viewRows_ + 1;
    // The view filled below the top, from the file's rows after the window.
    if (top_ + viewRows_ > size() && !window_.atEnd()) window_.grow(true, top_ + viewRows_ - size() + margin());
    // Near the file's end the last rows fill the view, as many as the file
    // has above them.
    if (top_ + viewRows_ > size()) {
        const size_t lacking = top_ + viewRows_ - size();
        if (lacking > top_ && !window_.atStart()) growBefore(lacking - top_ + margin());
        top_ = size() > viewRows_ ? std::min(top_, size() - viewRows_) : 0;
    }
    if (size() <= kMostRows) return;
    // Let go of rows on the side farther from the view, a margin kept.
    const size_t before = top_ > margin() ? top_ - margin() : 0;
    const size_t viewEnd = top_ + viewRows_ + margin();
    const size_t after = size() > viewEnd ? size() - viewEnd : 0;
    const size_t excess = size() - kMostRows / 2;
    if (before >= after) {
        const size_t drop = std::min(excess, before);
        window_.shrink(true, drop);
        selected_ -= drop;
        top_ -= drop;
    } else {
        window_.shrink(false, std::min(excess, after));
    }
}

void PickListModel::moveBy(long rows) {
    typed_.clear();
    if (empty()) return;
    if (rows >= 0) {
        const size_t wanted = selected_ + static_cast<size_t>(rows);
        if (wanted >= size() && !window_.atEnd()) window_.grow(true, wanted - size() + 1 + margin());
        selected_ = std::min(wanted, size() - 1);
    } else {
        const size_t back = static_cast<size_t>(-(rows + 1)) + 1;
        if (back > selected_ && !window_.atStart()) growBefore(back - selected_ + margin());
        selected_ = selected_ > back ? selected_ - back : 0;
    }
    settle();
}

void PickListModel::moveToEnd(bool last) {
    typed_.clear();
    const size_t row = window_.openAtEnd(last, viewRows_ + margin());
    selected_ = last && !empty() ? size() - 1 : row;
    top_ = last ? (selected_ >= viewRows_ ? selected_ - viewRows_ + 1 : 0) : 0;
    settle();
}

void PickListModel::select(size_t row) {
    typed_.clear();
    selected_ = row;
    settle();
}

bool PickListModel::type(uint8_t byte) {
    const std::string wanted = typed_ + static_cast<char>(byte);
    std::optional<standin::StoreRow> found = window_.findPrefix(wanted);
    if (!found) return false;
    typed_ = wanted;
    // A record already held is highlighted where it stands (the view
    // scrolls no more than it must); any other is read with its
    // neighbours and shown in the middle.
    for (size_t row = 0; row < size(); ++row) {
        if (window_.record(row) == found->record) {
            selected_ = row;
            settle();
            return true;
        }
    }
    selected_ = window_.openOnRow(std::move(*found), viewRows_ + margin());
    top_ = selected_ > viewRows_ / 2 ? selected_ - viewRows_ / 2 : 0;
    settle();
    return true;
}

void PickListModel::eraseTyped() {
    if (!typed_.empty()) typed_.pop_back();
}

}  // namespace sim::ui
