#include "standin/keyed/memory_store.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "standin/keyed/record_codec.h"
#include "standin/keyed/sort_key.h"

namespace standin {

// Fields may not be added once records exist, so the layout is settled by
// the first record.
void MemoryStore::layOut() {
    if (fieldOffset_.size() == schema_.fields.size()) return;
    if (recordCount_ > 0) throw std::logic_error("a field cannot follow the file's records");
    fieldOffset_.clear();
    uint64_t size = 0;
    for (const FieldSpec& field : schema_.fields) {
        fieldOffset_.push_back(static_cast<uint32_t>(size));
        size += field.width;
    }
    if (size > std::numeric_limits<uint32_t>::max()) throw std::length_error("record too long");
    recordSize_ = static_cast<uint32_t>(size);
}

void MemoryStore::append(RecordValues values) {
    layOut();
    if (recordCount_ == std::numeric_limits<uint32_t>::max()) throw std::length_error("too many records");
    const size_t base = records_.size();
    records_.resize(base + recordSize_);
    for (size_t i = 0; i < values.size() && i < fieldOffset_.size(); ++i) {
        encodeField(*values[i], records_.data() + base + fieldOffset_[i], schema_.fields[i].width);
    }
    ++recordCount_;
}

void MemoryStore::reserve(size_t records) {
    layOut();
    records = std::min<size_t>(records, std::numeric_limits<uint32_t>::max());
    records_.reserve(records * recordSize_);
}

StoreResult MemoryStore::read(uint32_t record, StoreRow& row) {
    if (record < 1 || record > recordCount_) return StoreResult::None;
    for (size_t i = 0; i < row.values.size() && i < fieldOffset_.size(); ++i) {
        decodeField(storedField(record, i), schema_.fields[i].width, row.values[i]);
    }
    row.record = record;
    return StoreResult::Ok;
}

MemoryStore::KeyIndex& MemoryStore::currentIndex(size_t key) {
    if (key >= schema_.keys.size()) throw std::out_of_range("no such key");
    if (indexes_.size() < schema_.keys.size()) indexes_.resize(schema_.keys.size());
    KeyIndex& found = indexes_[key];
    if (found.order.size() != recordCount_) buildIndex(key, found);
    return found;
}

// Called when records came since the last build, so their layout is settled.
void MemoryStore::buildIndex(size_t key, KeyIndex& index) {
    // Sorting on a prefix held next to the record number keeps most
    // comparisons in cache; the records themselves are read only for ties.
    struct Slot {
        uint64_t prefix;
        uint32_t record;
    };
    const KeySpec& spec = schema_.keys[key];
    const ValueType type = schema_.fields[spec.field].type;
    const uint32_t width = schema_.fields[spec.field].width;
    const bool decided = prefixDecides(type, width);
    std::vector<Slot> slots(recordCount_);
    for (uint32_t r = 1; r <= recordCount_; ++r) {
        slots[r - 1] = {orderPrefix(type, spec.nocase, storedField(r, spec.field), width), r};
    }
    std::sort(slots.begin(), slots.end(), [&](const Slot& a, const Slot& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        if (!decided) {
            const uint32_t skip = kPrefixBytes;
            const int c = compareStored(type, spec.nocase, storedField(a.record, spec.field) + skip,
                                        storedField(b.record, spec.field) + skip, width - skip);
            if (c != 0) return c < 0;
        }
        return a.record < b.record;
    });
    std::vector<uint32_t> order(recordCount_);
    std::vector<uint64_t> prefixes(recordCount_);
    for (size_t i = 0; i < slots.size(); ++i) {
        order[i] = slots[i].record;
        prefixes[i] = slots[i].prefix;
    }
    slots = {};
    index.order = std::move(order);
    index.prefixes = std::move(prefixes);
    index.hint = 0;
}

size_t MemoryStore::search(size_t key, const KeyIndex& index, std::string_view sortKey, uint64_t tieLimit) const {
    const KeySpec& spec = schema_.keys[key];
    const ValueType type = schema_.fields[spec.field].type;
    const uint32_t width = schema_.fields[spec.field].width;
    const bool decided = prefixDecides(type, width) || sortKey.size() < width;
    const uint64_t prefix = sortKeyPrefix(sortKey);
    const uint64_t* prefixes = index.prefixes.data();
    size_t low = 0;
    size_t count = index.order.size();
    // Whether the entry at `at` is below the sought place; most steps are
    // settled by the prefixes alone.
    const auto below = [&](size_t at) {
        if (prefixes[at] != prefix) return prefixes[at] < prefix;
        const int c = decided ? 0
                              : compareStoredWithSortKey(spec.nocase,
                                                         storedField(index.order[at], spec.field) + kPrefixBytes,
                                                         sortKey.data() + kPrefixBytes, width - kPrefixBytes);
        return c < 0 || (c == 0 && index.order[at] < tieLimit);
    };
    const auto narrow = [&](size_t half, bool isBelow) {
        if (isBelow) {
            low += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    };
    // While the range is wider than the caches hold, both places the next
    // step may look at are fetched while this one compares; the last steps
    // stay within lines already fetched, where a prefetch only costs.
    constexpr size_t kPrefetchAbove = 4096;
    while (count > kPrefetchAbove) {
        const size_t half = count / 2;
        __builtin_prefetch(prefixes + low + half / 2);
        __builtin_prefetch(prefixes + low + half + 1 + (count - half - 1) / 2);
        narrow(half, below(low + half));
    }
    while (count > 0) {
        const size_t half = count / 2;
        narrow(half, below(low + half));
    }
    return low;
}

StoreResult MemoryStore::end(size_t key, bool last, StoreRow& row) { return answer(endRecord(key, last), row); }

StoreResult MemoryStore::seek(size_t key, std::string_view sortKey, bool forward, StoreRow& row) {
    return answer(seekRecord(key, sortKey, forward), row);
}

StoreResult MemoryStore::step(size_t key, const KeyPlace& from, bool forward, StoreRow& row) {
    return answer(stepped(key, index(key), from.sortKey, from.record, forward), row);
}

uint32_t MemoryStore::endRecord(size_t key, bool last) {
    KeyIndex& found = index(key);
    if (found.order.empty()) return 0;
    return recordAt(found, last ? found.order.size() - 1 : 0);
}

uint32_t MemoryStore::seekRecord(size_t key, std::string_view sortKey, bool forward) {
    KeyIndex& found = index(key);
    if (forward) return recordAt(found, search(key, found, sortKey, 0));
    const size_t above = search(key, found, sortKey, std::numeric_limits<uint64_t>::max());
    return above == 0 ? 0 : recordAt(found, above - 1);
}

uint32_t MemoryStore::stepRecord(size_t key, uint32_t from, bool forward) {
    KeyIndex& found = index(key);
    const size_t here = found.hint;
    if (here < found.order.size() && found.order[here] == from) {
        if (forward) return recordAt(found, here + 1);
        return here == 0 ? 0 : recordAt(found, here - 1);
    }
    // Read by another key since: the record's place is its stored key.
    if (from < 1 || from > recordCount_) return 0;
    const KeySpec& spec = schema_.keys[key];
    const FieldSpec& field = schema_.fields[spec.field];
    placeKey_.resize(sortKeyWidth(field.type, field.width));
    sortKeyOfStored(field.type, spec.nocase, storedField(from, spec.field), field.width, placeKey_.data());
    return stepped(key, found, placeKey_, from, forward);
}

uint32_t MemoryStore::stepped(size_t key, KeyIndex& index, std::string_view sortKey, uint32_t record, bool forward) {
    // Records never change here, so the entry the last read stood on is
    // where the place is, when it still holds the place's record.
    size_t here = index.hint;
    if (here >= index.order.size() || index.order[here] != record) {
        here = search(key, index, sortKey, record);
        if (here >= index.order.size() || index.order[here] != record) {
            // Not a record of this file: step from where it would stand.
            if (forward) return recordAt(index, here);
            return here == 0 ? 0 : recordAt(index, here - 1);
        }
    }
    if (forward) return recordAt(index, here + 1);
    return here == 0 ? 0 : recordAt(index, here - 1);
}

void MemoryStore::decode(uint32_t record, const std::vector<std::unique_ptr<BoundValue>>& values) const {
    const char* stored = records_.data() + static_cast<size_t>(record - 1) * recordSize_;
    const size_t fields = std::min(values.size(), fieldOffset_.size());
    for (size_t i = 0; i < fields; ++i) {
        decodeField(stored + fieldOffset_[i], schema_.fields[i].width, *values[i]);
    }
}

}  // namespace standin
