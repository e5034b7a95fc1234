#include "front/core/pick_list_model.h"

#include <algorithm>
#include <utility>

#include "engine/host_text.h"

namespace front {

namespace {

// The most rows held: several screens, far less than a big file.
constexpr size_t kMostRows = 1000;

}  // namespace

PickListModel::PickListModel(KeyedFile& file, FileKey* key, std::string_view current, size_t viewRows)
    : window_(file, key), viewRows_(std::max<size_t>(1, viewRows)) {
    // A file may declare no fields at all: then the list has no columns.
    if (file.fieldCount() > 0) columns_.push_back(window_.keyField());
    for (size_t i = 0; i < file.fieldCount(); ++i) {
        if (i != window_.keyField()) columns_.push_back(i);
    }
    selected_ = window_.openOn(current, viewRows_ + margin());
    // The entry's record in the middle of the view at first.
    top_ = selected_ > viewRows_ / 2 ? selected_ - viewRows_ / 2 : 0;
    keepHighlightInView();
}

std::string PickListModel::value(size_t row, size_t field) const {
    return window_.value(row, field);
}

void PickListModel::setViewRows(size_t rows) {
    viewRows_ = std::max<size_t>(1, rows);
    keepHighlightInView();
}

size_t PickListModel::grow(bool forward, size_t count) {
    const size_t first = forward ? size() : 0;
    const size_t added = window_.grow(forward, count, [&](size_t coming) {
        if (changes_.inserting) changes_.inserting(first, coming);
    });
    if (added == 0) return 0;
    if (changes_.inserted) changes_.inserted();
    if (!forward) {
        selected_ += added;
        top_ += added;
    }
    return added;
}

void PickListModel::shrink(bool front, size_t count) {
    count = std::min(count, size());
    if (count == 0) return;
    if (changes_.removing) changes_.removing(front ? 0 : size() - count, count);
    window_.shrink(front, count);
    if (changes_.removed) changes_.removed();
}

template <typename Open>
size_t PickListModel::reopen(Open&& open) {
    if (changes_.resetting) changes_.resetting();
    const size_t row = open();
    if (changes_.reset) changes_.reset();
    return row;
}

void PickListModel::keepHighlightInView() {
    if (empty()) {
        selected_ = top_ = 0;
        return;
    }
    selected_ = std::min(selected_, size() - 1);
    if (selected_ < top_) top_ = selected_;
    if (selected_ >= top_ + viewRows_) top_ = selected_ - viewRows_ + 1;
    // The view filled below the top, from the file's rows after the window.
    if (top_ + viewRows_ > size() && !window_.atEnd()) grow(true, top_ + viewRows_ - size() + margin());
    // Near the file's end the last rows fill the view, as many as the file
    // has above them.
    if (top_ + viewRows_ > size()) {
        const size_t lacking = top_ + viewRows_ - size();
        if (lacking > top_ && !window_.atStart()) grow(false, lacking - top_ + margin());
        top_ = size() > viewRows_ ? std::min(top_, size() - viewRows_) : 0;
    }
    trim();
}

void PickListModel::trim() {
    if (size() <= kMostRows) return;
    // Let go of rows on the side farther from the view, a margin kept.
    const size_t before = top_ > margin() ? top_ - margin() : 0;
    const size_t viewEnd = top_ + viewRows_ + margin();
    const size_t after = size() > viewEnd ? size() - viewEnd : 0;
    const size_t excess = size() - kMostRows / 2;
    if (before >= after) {
        const size_t drop = std::min(excess, before);
        shrink(true, drop);
        // A highlight let go of (the view scrolled away from it) comes to
        // the view's first row.
        selected_ = selected_ >= drop ? selected_ - drop : top_ - drop;
        top_ -= drop;
    } else {
        shrink(false, std::min(excess, after));
        if (selected_ >= size()) selected_ = std::min(top_ + viewRows_, size()) - 1;
    }
}

void PickListModel::moveBy(long rows) {
    forgetTyped();
    if (empty()) return;
    if (rows >= 0) {
        const size_t wanted = selected_ + static_cast<size_t>(rows);
        if (wanted >= size() && !window_.atEnd()) grow(true, wanted - size() + 1 + margin());
        selected_ = std::min(wanted, size() - 1);
    } else {
        const size_t back = static_cast<size_t>(-(rows + 1)) + 1;
        if (back > selected_ && !window_.atStart()) grow(false, back - selected_ + margin());
        selected_ = selected_ > back ? selected_ - back : 0;
    }
    keepHighlightInView();
}

void PickListModel::movePage(bool down) {
    const long page = static_cast<long>(std::max<size_t>(1, viewRows_ - 1));
    moveBy(down ? page : -page);
}

void PickListModel::moveToEnd(bool last) {
    forgetTyped();
    const size_t row = reopen([&] { return window_.openAtEnd(last, viewRows_ + margin()); });
    selected_ = last && !empty() ? size() - 1 : row;
    top_ = last ? (selected_ >= viewRows_ ? selected_ - viewRows_ + 1 : 0) : 0;
    keepHighlightInView();
}

void PickListModel::select(size_t row) {
    forgetTyped();
    selected_ = row;
    keepHighlightInView();
}

void PickListModel::scrollTo(size_t top) {
    if (empty()) return;
    top_ = std::min(top, size() - 1);
    // Rows beyond the view on either side, so that the scrolling goes on.
    if (top_ < margin() && !window_.atStart()) grow(false, margin() - top_);
    if (top_ + viewRows_ + margin() > size() && !window_.atEnd()) grow(true, top_ + viewRows_ + margin() - size());
    top_ = size() > viewRows_ ? std::min(top_, size() - viewRows_) : 0;
    trim();
}

bool PickListModel::type(char32_t character) {
    const bool foundSoFar = typedFound();
    typed_ += character;
    // Once nothing begins with the typed text, nothing begins with more
    // of it: no read. Nor with a character the host's set lacks.
    if (!foundSoFar || !engine::hostBytes(character)) return false;
    const std::string wanted = engine::hostBytesOf(typed_);
    std::optional<standin::StoreRow> found = window_.findPrefix(wanted);
    if (!found) return false;
    found_ = typed_.size();
    // A record already held is highlighted where it stands (the view
    // scrolls no more than it must); any other is read with its
    // neighbours and shown in the middle.
    for (size_t row = 0; row < size(); ++row) {
        if (window_.record(row) == found->record) {
            selected_ = row;
            keepHighlightInView();
            return true;
        }
    }
    selected_ = reopen([&] { return window_.openOnRow(std::move(*found), viewRows_ + margin()); });
    top_ = selected_ > viewRows_ / 2 ? selected_ - viewRows_ / 2 : 0;
    keepHighlightInView();
    return true;
}

void PickListModel::eraseTyped() {
    if (typed_.empty()) return;
    typed_.pop_back();
    found_ = std::min(found_, typed_.size());
}

std::u32string PickListModel::findNote() const {
    if (typed_.empty()) return {};
    if (typedFound()) return U"find: " + typed_;
    return U"nothing begins with \"" + typed_ + U"\"";
}

std::u32string recordCountText(std::optional<uint32_t> count) {
    if (!count) return U"record count unknown";
    const std::string digits = std::to_string(*count);
    return std::u32string(digits.begin(), digits.end()) + (*count == 1 ? U" record" : U" records");
}

std::u32string unreadNote(const PickListModel& list) {
    if (!list.window().failed()) return {};
    return list.empty() ? U"the file cannot be read" : U"the file could not be read to the end";
}

}  // namespace front
