#include "front/core/browse_window.h"

#include <functional>

#include "standin/values/charset.h"
#include "standin/keyed/sort_key.h"

namespace front {

using standin::StoreResult;

BrowseWindow::BrowseWindow(KeyedFile& file, FileKey* key) : file_(file), key_(key) {
    if (key_ != nullptr) {
        keyField_ = key_->field;
        seekable_ = file_.schema().fields[keyField_].type == standin::ValueType::String;
    }
}

std::string BrowseWindow::value(size_t row, size_t field) const {
    if (row >= rows_.size() || field >= rows_[row].values.size()) return {};
    return std::string(standin::clipped(rows_[row].values[field].text()));
}

bool BrowseWindow::read(StoreResult result) {
    if (result == StoreResult::Failed) failed_ = true;
    if (result != StoreResult::Ok) return false;
    ++rowsRead_;
    return true;
}

bool BrowseWindow::first(bool last, Row& row) {
    try {
        if (key_ != nullptr) return read(file_.browseEnd(key_, last, row));
        // The last record in record order is the count's (a database may
        // count them); the read of it lets go with the rest.
        uint32_t count = last ? file_.recordCount() : 1;
        return count > 0 && read(file_.browseRecord(count, row));
    } catch (const std::exception&) {
        return read(StoreResult::Failed);
    }
}

bool BrowseWindow::step(const Row& from, bool forward, Row& row) {
    try {
        if (key_ != nullptr) return read(file_.browseStep(key_, file_.placeOf(key_, from), forward, row));
        if (!forward && from.record <= 1) return false;
        return read(file_.browseRecord(forward ? from.record + 1 : from.record - 1, row));
    } catch (const std::exception&) {
        return read(StoreResult::Failed);
    }
}

void BrowseWindow::letGo() {
    try {
        file_.idle();
    } catch (const std::exception&) {
        failed_ = true;
    }
}

namespace {

// Lets the store go on every way out of an operation.
template <typename LetGo>
struct Released {
    LetGo letGo;
    ~Released() { letGo(); }
};
template <typename LetGo>
Released(LetGo) -> Released<LetGo>;

}  // namespace

size_t BrowseWindow::openOnRow(Row row, size_t around) {
    Released released{[this] { letGo(); }};
    rows_.clear();
    rows_.push_back(std::move(row));
    atStart_ = atEnd_ = false;
    size_t before = grow(false, around);
    grow(true, around);
    return before;
}

std::optional<uint32_t> BrowseWindow::recordCount() {
    Released released{[this] { letGo(); }};
    try {
        std::optional<uint32_t> count = file_.knownRecordCount();
        if (!count) failed_ = true;
        return count;
    } catch (const std::exception&) {
        failed_ = true;
        return std::nullopt;
    }
}

size_t BrowseWindow::openAtEnd(bool last, size_t around) {
    Released released{[this] { letGo(); }};
    Row row = file_.makeRow();
    if (!first(last, row)) {
        rows_.clear();
        atStart_ = atEnd_ = true;
        return 0;
    }
    return openOnRow(std::move(row), around);
}

size_t BrowseWindow::openOn(std::string_view text, size_t around) {
    Released released{[this] { letGo(); }};
    const std::string_view wanted = standin::clipped(text);
    if (wanted.empty()) return openAtEnd(false, around);
    Row row = file_.makeRow();
    if (key_ != nullptr) {
        // The text as the key's field would hold it, and where that stands.
        BoundValue asField = file_.field(keyField_);
        asField.assignText(wanted);
        const standin::FieldSpec& declared = file_.schema().fields[keyField_];
        std::string sought;
        standin::sortKeyOfValue(asField, key_->nocase, declared.width, sought);
        bool found = false;
        try {
            found = read(file_.browseSeek(key_, sought, true, row)) && file_.placeOf(key_, row).sortKey == sought;
        } catch (const std::exception&) {
            read(StoreResult::Failed);
        }
        if (found) return openOnRow(std::move(row), around);
        return openAtEnd(false, around);
    }
    // Record order: the first record whose first field is the text, letter
    // case ignored. (A step reads its place before it fills the row, so a
    // row may step from itself.)
    const std::string upperWanted = standin::upperText(wanted);
    for (bool got = first(false, row); got; got = step(row, true, row)) {
        if (standin::compareBlankPadded(standin::upperText(standin::clipped(row.values[0].text())), upperWanted) == 0) {
            return openOnRow(std::move(row), around);
        }
    }
    return openAtEnd(false, around);
}

bool BrowseWindow::beginsWith(const Row& row, const std::string& upperPrefix) const {
    if (keyField_ >= row.values.size()) return false;
    std::string key = standin::upperText(standin::clipped(row.values[keyField_].text()));
    key.resize(std::max(key.size(), upperPrefix.size()), standin::kBlank);
    return key.compare(0, upperPrefix.size(), upperPrefix) == 0;
}

std::optional<size_t> BrowseWindow::openOnPrefix(std::string_view prefix, size_t around) {
    std::optional<Row> found = findPrefix(prefix);
    if (!found) return std::nullopt;
    return openOnRow(std::move(*found), around);
}

std::optional<standin::StoreRow> BrowseWindow::findPrefix(std::string_view prefix) {
    Released released{[this] { letGo(); }};
    const std::string upperPrefix = standin::upperText(prefix);
    Row row = file_.makeRow();
    if (seekable_ && key_->nocase) {
        // The lowest sort key that begins with the prefix, and the first
        // record at or after it: the one, when any record begins so.
        const uint32_t width = file_.schema().fields[keyField_].width;
        bool got = false;
        try {
            got = read(file_.browseSeek(key_, standin::sortKeyOfPrefix(prefix, true, width), true, row));
        } catch (const std::exception&) {
            read(StoreResult::Failed);
        }
        if (!got || !beginsWith(row, upperPrefix)) return std::nullopt;
        return row;
    }
    if (seekable_ && standin::processCharset() == standin::Charset::Windows1252) {
        // A key that keeps case: the records that begin with the prefix in
        // any case stand in as many runs as the prefix has spellings. They
        // are tried in the key's own order, a byte at a time (each byte's
        // spellings from the lowest), a spelling given up on as soon as no
        // record begins with it: one seek a typed character, about, found
        // through the key's index as when case is ignored.
        const uint32_t width = file_.schema().fields[keyField_].width;
        std::optional<Row> found;
        std::string spelled;
        const std::function<bool(size_t)> tryFrom = [&](size_t at) -> bool {
            if (at == prefix.size()) return true;
            const uint8_t upper = standin::upperByte(static_cast<uint8_t>(prefix[at]));
            for (int c = 0; c < 256; ++c) {
                if (standin::upperByte(static_cast<uint8_t>(c)) != upper) continue;
                spelled.push_back(static_cast<char>(c));
                bool got = false;
                try {
                    got = read(file_.browseSeek(key_, standin::sortKeyOfPrefix(spelled, false, width), true, row));
                } catch (const std::exception&) {
                    read(StoreResult::Failed);
                }
                // The first record at or after this spelling begins with it
                // exactly, or none does.
                const std::string_view held = row.values[keyField_].bytes;
                if (got && held.substr(0, spelled.size()) == spelled && tryFrom(at + 1)) {
                    if (!found) found = row;
                    return true;
                }
                spelled.pop_back();
            }
            return false;
        };
        if (prefix.size() > width || !tryFrom(0)) return std::nullopt;
        return found;
    }
    // Letters of either case over a number's key, or record order: matches
    // need not stand together, so each record is looked at in turn.
    for (bool got = first(false, row); got; got = step(row, true, row)) {
        if (beginsWith(row, upperPrefix)) return row;
    }
    return std::nullopt;
}

size_t BrowseWindow::grow(bool forward, size_t count, const std::function<void(size_t)>& beforeAdding) {
    Released released{[this] { letGo(); }};
    std::deque<Row> read;
    bool& atEdge = forward ? atEnd_ : atStart_;
    while (read.size() < count && !rows_.empty() && !atEdge) {
        const Row& from = read.empty() ? (forward ? rows_.back() : rows_.front()) : read.back();
        Row next = file_.makeRow();
        if (!step(from, forward, next)) {
            atEdge = true;
            break;
        }
        read.push_back(std::move(next));
    }
    if (read.empty()) return 0;
    if (beforeAdding) beforeAdding(read.size());
    for (Row& row : read) {
        if (forward) {
            rows_.push_back(std::move(row));
        } else {
            rows_.push_front(std::move(row));
        }
    }
    return read.size();
}

void BrowseWindow::shrink(bool front, size_t count) {
    count = std::min(count, rows_.size());
    if (count == 0) return;
    if (front) {
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(count));
        atStart_ = false;
    } else {
        rows_.erase(rows_.end() - static_cast<std::ptrdiff_t>(count), rows_.end());
        atEnd_ = false;
    }
}

}  // namespace front
