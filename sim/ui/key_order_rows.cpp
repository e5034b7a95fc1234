/*
 * Rows become record numbers, by way of the key's index when there is one, and a value is then
 * read from the file by that number and clipped.
 */
#include "sim/ui/key_order_rows.h"

#include "standin/charset.h"

namespace sim::ui {
namespace {

constexpr size_t kNumberWidth = 24;

}  // namespace

KeyOrderRows::KeyOrderRows(KeyedFile& file, FileKey* key) : file_(file) {
    if (key != nullptr) order_ = &file.keyOrder(key);
}

size_t KeyOrderRows::size() const { return order_ != nullptr ? order_->size() : file_.recordCount(); }

uint32_t KeyOrderRows::record(size_t row) const {
    // Record numbers start at 1, so without an index row 0 is record 1. The row must be below
    // size(); value() tests that first.
    return order_ != nullptr ? (*order_)[row] : static_cast<uint32_t>(row + 1);
}

std::string KeyOrderRows::value(size_t row, size_t field) const {
    // Tested before the count, so a refused read leaves valuesRead_ as it was.
    if (field >= file_.fieldCount() || row >= size()) return {};
    ++valuesRead_;
    return std::string(standin::clipped(file_.recordValue(record(row), field).text()));
}

size_t KeyOrderRows::fieldWidth(size_t field) const {
    if (field >= file_.fieldCount()) return 0;
    const BoundValue& buffer = file_.field(field);
    return buffer.type == standin::ValueType::String ? buffer.bytes.size() : kNumberWidth;
}

}  // namespace sim::ui
