// Declaring a keyed file, its stored records and its key indexes. The read
// sequence lives in keyed_file_reads.cpp.
#include "standin/keyed_file.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "standin/record_codec.h"

// Keeps records as one flat byte array. Declared fields fix each offset and width, the buffer
// holds one live value per field, and appending encodes that buffer at the end of the array. A key
// starts with an empty index, which buildIndex fills on first use and fills again once records
// have been added. searchOrder then finds positions in that index for the read sequence. Fields
// must come before records, because one layout serves the whole array.
KeyedFile::KeyedFile(std::string declaredName) : name_(std::move(declaredName)) {}

size_t KeyedFile::addField(std::string name, BoundValue initial) {
    if (recordCount_ > 0) {
        throw std::logic_error("a field cannot follow the file's records");
    }
    const uint32_t width = standin::storedWidth(initial);
    // The sum is taken in 64 bits, since a 32-bit one could wrap and pass the test.
    if (static_cast<uint64_t>(recordSize_) + width > std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("record too long");
    }
    fieldNames_.push_back(std::move(name));
    // The record size so far is the new field's offset: widths 4 and 12 give offsets 0 and 4 and a
    // record size of 16.
    fieldOffset_.push_back(recordSize_);
    fieldWidth_.push_back(width);
    recordSize_ += width;
    buffer_.push_back(std::make_unique<BoundValue>(std::move(initial)));
    return buffer_.size() - 1;
}

FileKey* KeyedFile::addKey(std::string name, size_t field, bool nocase) {
    if (field >= buffer_.size()) {
        throw std::out_of_range("a key needs a field of its file");
    }
    auto key = std::make_unique<FileKey>();
    key->file = this;
    key->name = std::move(name);
    key->field = field;
    key->nocase = nocase;
    // Keys are held through unique_ptr, so the pointer handed out stays valid when this vector
    // grows. The file keeps ownership.
    keys.push_back(std::move(key));
    return keys.back().get();
}

void KeyedFile::appendBuffer() {
    if (recordCount_ == std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("too many records");
    }
    const size_t base = records_.size();
    // Growing may move the storage, so pointers from storedField do not outlive an append, and
    // data() is taken again below.
    records_.resize(base + recordSize_);
    for (size_t i = 0; i < buffer_.size(); ++i) {
        standin::encodeField(*buffer_[i], records_.data() + base + fieldOffset_[i], fieldWidth_[i]);
    }
    ++recordCount_;
}

void KeyedFile::reserveRecords(size_t count) {
    count = std::min<size_t>(count, std::numeric_limits<uint32_t>::max());
    // The room is computed from the fields declared so far, so calling this before any field
    // exists reserves nothing.
    records_.reserve(count * recordSize_);
}

void KeyedFile::clearBuffer() {
    for (auto& value : buffer_) {
        value->clear(0);
    }
}

long KeyedFile::findField(std::string_view name) const {
    for (size_t i = 0; i < fieldNames_.size(); ++i) {
        if (fieldNames_[i] == name) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

uint32_t KeyedFile::recordCount() const { return recordCount_; }

BoundValue KeyedFile::recordValue(uint32_t record, size_t i) const {
    if (record < 1 || record > recordCount_ || i >= buffer_.size()) {
        throw std::out_of_range("no such record or field");
    }
    // Decoding goes into a copy, which leaves the live buffer as it was.
    BoundValue value = *buffer_[i];  // the field's type and length
    standin::decodeField(storedField(record, i), fieldWidth_[i], value);
    return value;
}

const char* KeyedFile::storedField(uint32_t record, size_t i) const {
    // Record numbers start at 1, so with a record size of 16, record 3's field at offset 4 begins
    // at byte 2 * 16 + 4 = 36. Nothing is checked here; callers pass a valid record and field.
    return records_.data() + static_cast<size_t>(record - 1) * recordSize_ + fieldOffset_[i];
}

void KeyedFile::load(uint32_t record) {
    for (size_t i = 0; i < buffer_.size(); ++i) {
        standin::decodeField(storedField(record, i), fieldWidth_[i], *buffer_[i]);
    }
}

bool KeyedFile::ownsKey(const FileKey* key) const {
    // The null test has to come first. The field is tested again because FileKey's members are
    // public and can change after addKey.
    return key != nullptr && key->file == this && key->field < buffer_.size();
}

// Negative when the entry sorts below the value, positive when above, 0 when equal. Unequal
// prefixes settle it without touching the record.
int KeyedFile::compareEntry(const FileKey& key, size_t index, uint64_t prefix, const char* value) const {
    const uint64_t own = key.prefixes[index];
    if (own != prefix) {
        return own < prefix ? -1 : 1;
    }
    const standin::ValueType type = buffer_[key.field]->type;
    const uint32_t width = fieldWidth_[key.field];
    if (standin::prefixDecides(type, width)) {
        return 0;
    }
    // Equal prefixes mean the leading bytes already match, so only the rest of the field is
    // compared.
    const uint32_t skip = standin::kPrefixBytes;
    return standin::compareStored(type, key.nocase, storedField(key.order[index], key.field) + skip, value + skip,
                                  width - skip);
}

// Binary search for the first entry that is not below the value. Take keys 10, 20, 20, 30 held by
// records 1, 2, 4, 3 and the value 20: the plain call gives 1, orEqual gives 3, and tieRecord 4
// gives 2, because only record 2 of the equal pair counts as below.
size_t KeyedFile::searchOrder(const FileKey& key, const char* value, bool orEqual, uint32_t tieRecord) const {
    const standin::ValueType type = buffer_[key.field]->type;
    const uint32_t width = fieldWidth_[key.field];
    const bool decided = standin::prefixDecides(type, width);
    const uint64_t prefix = standin::orderPrefix(type, key.nocase, value, width);
    const uint64_t* prefixes = key.prefixes.data();
    size_t low = 0;
    size_t count = key.order.size();
    // Entries before low are known to be below, and those from low + count on are known not to be.
    while (count > 0) {
        const size_t half = count / 2;
        const size_t at = low + half;
        // Both places the next step may look at, fetched while this one
        // compares: a big index lies mostly outside the caches.
        __builtin_prefetch(prefixes + low + half / 2);
        __builtin_prefetch(prefixes + at + 1 + (count - half - 1) / 2);
        // Most steps are settled by the prefixes alone.
        bool below = prefixes[at] < prefix;
        if (prefixes[at] == prefix) {
            const int c = decided ? 0 : compareEntry(key, at, prefix, value);
            // With tieRecord 0 no equal entry counts as below, since record numbers start at 1.
            below = c < 0 || (c == 0 && (orEqual || key.order[at] < tieRecord));
        }
        if (below) {
            low = at + 1;
            // Drops the lower half together with the entry just compared.
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return low;
}

// Records are only ever appended, so an index is current exactly when it
// holds every record.
void KeyedFile::buildIndex(FileKey& key) {
    if (key.order.size() == recordCount_) {
        return;
    }
    // Sorting on a prefix held next to the record number keeps most
    // comparisons in cache; the records themselves are read only for ties.
    struct Slot {
        uint64_t prefix;
        uint32_t record;
    };
    const standin::ValueType type = buffer_[key.field]->type;
    const uint32_t width = fieldWidth_[key.field];
    const bool decided = standin::prefixDecides(type, width);
    std::vector<Slot> slots(recordCount_);
    for (uint32_t r = 1; r <= recordCount_; ++r) {
        slots[r - 1] = {standin::orderPrefix(type, key.nocase, storedField(r, key.field), width), r};
    }
    std::sort(slots.begin(), slots.end(), [&](const Slot& a, const Slot& b) {
        if (a.prefix != b.prefix) {
            return a.prefix < b.prefix;
        }
        if (!decided) {
            const uint32_t skip = standin::kPrefixBytes;
            const int c = standin::compareStored(type, key.nocase, storedField(a.record, key.field) + skip,
                                                 storedField(b.record, key.field) + skip, width - skip);
            if (c != 0) {
                return c < 0;
            }
        }
        // Equal keys fall back to the record number. std::sort is not stable, and the tieRecord
        // search depends on this order.
        return a.record < b.record;
    });
    std::vector<uint32_t> order(recordCount_);
    std::vector<uint64_t> prefixes(recordCount_);
    for (size_t i = 0; i < slots.size(); ++i) {
        order[i] = slots[i].record;
        prefixes[i] = slots[i].prefix;
    }
    slots = {};
    // Both arrays are complete before either is replaced, so a failed allocation above leaves the
    // old index whole, and order and prefixes keep matching entry for entry.
    key.order = std::move(order);
    key.prefixes = std::move(prefixes);
    // Added records can shift the current record's place, so the remembered index has to be looked
    // up again.
    currentOrderKnown_ = false;
}

// Returns the live index, not a copy: a rebuild after later appends changes what the reference
// shows. A foreign or null key throws here, where setKey returns an error code.
const std::vector<uint32_t>& KeyedFile::keyOrder(FileKey* key) {
    if (!ownsKey(key)) {
        throw std::invalid_argument("not a key of this file");
    }
    buildIndex(*key);
    return key->order;
}
