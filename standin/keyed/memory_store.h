// Records held in memory: fixed-size records back to back, and per key an
// ordered index of record numbers with each one's order prefix beside it, so
// that a search reads a record only when two prefixes are equal. An index is
// built on the first read after records were added. Reads cost O(log n).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "standin/keyed/record_store.h"

namespace standin {

// A keyed file's own store (keyed_file.h): the file appends to it directly,
// at any time, and reads from it.
class MemoryStore final : public RecordReader {
  public:
    // The schema belongs to the keyed file and outlives the store.
    explicit MemoryStore(const FileSchema& schema) : schema_(schema) {}

    StoreResult end(size_t key, bool last, StoreRow& row) override;
    StoreResult seek(size_t key, std::string_view sortKey, bool forward, StoreRow& row) override;
    StoreResult step(size_t key, const KeyPlace& from, bool forward, StoreRow& row) override;
    StoreResult read(uint32_t record, StoreRow& row) override;
    std::optional<uint32_t> recordCount() override { return recordCount_; }
    // Memory holds one file: another name names nothing.
    StoreResult open(std::optional<std::string_view> otherName) override {
        return otherName ? StoreResult::Failed : StoreResult::Ok;
    }
    std::string failureReason() const override { return "memory holds no file of that name"; }
    void append(RecordValues values);
    void reserve(size_t records);

    // The same reads for the keyed file that owns the store, without the
    // interface: each answers the record found (0: none), which `decode`
    // then writes into the file's buffer straight from where it is kept. A
    // step needs only the record it starts from: a record here never
    // changes, so its place is its own.
    uint32_t endRecord(size_t key, bool last);
    uint32_t seekRecord(size_t key, std::string_view sortKey, bool forward);
    uint32_t stepRecord(size_t key, uint32_t from, bool forward);
    // Record r (one the reads above answered) into one value per field.
    void decode(uint32_t record, const std::vector<std::unique_ptr<BoundValue>>& values) const;

  private:
    struct KeyIndex {
        std::vector<uint32_t> order;     // record numbers in key order
        std::vector<uint64_t> prefixes;  // beside each, its order prefix
        size_t hint = 0;                 // where the last read of this key stood
    };

    void layOut();
    const char* storedField(uint32_t record, size_t field) const {
        return records_.data() + static_cast<size_t>(record - 1) * recordSize_ + fieldOffset_[field];
    }
    KeyIndex& index(size_t key) {
        // Records are only ever appended, so an index is current exactly
        // when it holds every record.
        if (key < indexes_.size() && indexes_[key].order.size() == recordCount_) return indexes_[key];
        return currentIndex(key);
    }
    KeyIndex& currentIndex(size_t key);
    void buildIndex(size_t key, KeyIndex& index);
    // The first index in the key's order whose entry is not below the sort
    // key; entries equal to it count as below while their record number is
    // below `tieLimit` (0: none does, so the first equal entry is found).
    size_t search(size_t key, const KeyIndex& index, std::string_view sortKey, uint64_t tieLimit) const;
    // The record at `at` of the index (0 past its end), kept as the hint.
    static uint32_t recordAt(KeyIndex& index, size_t at) {
        if (at >= index.order.size()) return 0;
        index.hint = at;
        return index.order[at];
    }
    // The record just after or before the place, 0 when none.
    uint32_t stepped(size_t key, KeyIndex& index, std::string_view sortKey, uint32_t record, bool forward);
    StoreResult answer(uint32_t record, StoreRow& row) { return record == 0 ? StoreResult::None : read(record, row); }
    std::string placeKey_;  // a step's sort key, when the hint is elsewhere

    const FileSchema& schema_;
    std::vector<uint32_t> fieldOffset_;
    uint32_t recordSize_ = 0;
    uint32_t recordCount_ = 0;
    std::vector<char> records_;
    std::vector<KeyIndex> indexes_;
};

}  // namespace standin
