// Declaring a keyed file and reaching its records. The read sequence lives
// in keyed_file_reads.cpp.
#include "standin/keyed/keyed_file.h"

#include <stdexcept>

#include "standin/keyed/memory_store.h"
#include "standin/keyed/record_codec.h"
#include "standin/keyed/sort_key.h"

using standin::StoreResult;
using standin::StoreRow;

namespace {

// Where a file's reads go while its records go into a filler: nothing is
// readable before the filler has made it so.
class StoreBeingFilled final : public standin::RecordReader {
  public:
    // The answer is Failed rather than None, so that a file still being filled is not taken for an
    // empty one.
    StoreResult end(size_t, bool, StoreRow&) override { return StoreResult::Failed; }
    StoreResult seek(size_t, std::string_view, bool, StoreRow&) override { return StoreResult::Failed; }
    StoreResult step(size_t, const standin::KeyPlace&, bool, StoreRow&) override { return StoreResult::Failed; }
    StoreResult read(uint32_t, StoreRow&) override { return StoreResult::Failed; }
    std::optional<uint32_t> recordCount() override { return std::nullopt; }
    StoreResult open(std::optional<std::string_view>) override { return StoreResult::Failed; }
    std::string failureReason() const override { return "the file is still being filled"; }
};

}  // namespace

// Starting in memory gives store_ a reader from the outset; close, idle and the reads use it
// without a null check.
KeyedFile::KeyedFile(std::string declaredName) : name_(std::move(declaredName)) { keepInMemory(); }

KeyedFile::~KeyedFile() = default;

size_t KeyedFile::addField(std::string name, BoundValue initial) {
    if (hasRecords_) {
        throw std::logic_error("a field cannot follow the file's records");
    }
    // The width and type must be read before initial is moved into the buffer below.
    const uint32_t width = standin::storedWidth(initial);
    schema_.fields.push_back({std::move(name), initial.type, width});
    buffer_.push_back(std::make_unique<BoundValue>(std::move(initial)));
    // The value lives on the heap, so this pointer stays good when buffer_ grows.
    bufferValues_.push_back(buffer_.back().get());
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
    // Taken before the key is added, so the first key gets 0. keys and schema_.keys grow together,
    // which keeps this index valid in both.
    key->index = keys.size();
    schema_.keys.push_back({field, nocase});
    keys.push_back(std::move(key));
    return keys.back().get();
}

void KeyedFile::useStore(std::unique_ptr<standin::RecordReader> store) {
    if (!store) throw std::invalid_argument("a file needs a store");
    store_ = wrap_ ? wrap_(std::move(store)) : std::move(store);
    filler_.reset();
    // Replacing store_ may have destroyed the memory store this pointed to; keepInMemory sets it
    // again afterwards.
    memory_ = nullptr;
    current_ = 0;
    // The current record belonged to the old store, so a sequence standing on it starts over from
    // startKey_. One past the end or before the start stays there.
    if (sequence_ == Sequence::OnRecord) sequence_ = Sequence::Fresh;
}

void KeyedFile::fillStore(std::unique_ptr<standin::RecordFiller> filler) {
    if (!filler) throw std::invalid_argument("a file needs a store");
    useStore(std::make_unique<StoreBeingFilled>());
    // Set only after useStore, which drops whatever filler the file has.
    filler_ = std::move(filler);
    filled_ = 0;
}

void KeyedFile::keepInMemory() {
    auto memory = std::make_unique<standin::MemoryStore>(schema_);
    standin::MemoryStore* own = memory.get();
    useStore(std::move(memory));
    // useStore clears memory_, so it is set last. With a wrap in place store_ is the wrapper,
    // while this still points at the memory store inside, which appendBuffer needs.
    memory_ = own;
}

void KeyedFile::wrapReads(ReaderWrap wrap) {
    if (!wrap) return;
    // The reader there now, kept as it is otherwise: a memory store still
    // takes the records appended, a filler still fills.
    if (store_) store_ = wrap(std::move(store_));
    // Later readers must be nested like the present one: after wraps A and then B, store_ is
    // B(A(reader)), and the combined wrap builds the same for the next reader.
    if (wrap_) {
        // Wrapped again: the new wrap goes around the one there.
        wrap_ = [inner = std::move(wrap_), outer = std::move(wrap)](std::unique_ptr<standin::RecordReader> reader) {
            return outer(inner(std::move(reader)));
        };
    } else {
        wrap_ = std::move(wrap);
    }
}

void KeyedFile::appendBuffer() {
    if (filler_) {
        filler_->append(bufferValues_);
        // Counted only once the filler has taken the record, so an append that throws is not
        // included.
        ++filled_;
    } else if (memory_ != nullptr) {
        memory_->append(bufferValues_);
    } else {
        throw std::logic_error("the records of file " + name_ + " are only read");
    }
    // Never reset, not even by a change of store: after the first append, addField refuses for
    // good.
    hasRecords_ = true;
}

// Only a hint: on a store that is only read it does nothing, where appendBuffer throws.
void KeyedFile::reserveRecords(size_t count) {
    if (filler_) {
        filler_->reserve(count);
    } else if (memory_ != nullptr) {
        memory_->reserve(count);
    }
}

void KeyedFile::finishFilling(const std::function<void()>& beforeCommit) {
    if (!filler_) return;
    // What throws here leaves the filler in place: dropping the file (or
    // giving it another store) rolls back what it made.
    std::unique_ptr<standin::RecordReader> reader = filler_->filled(beforeCommit);
    // This drops the filler and ends the failing reads; the new reader passes through any wrap on
    // its way in.
    useStore(std::move(reader));
}

// The current record and the sequence are untouched, so next() still steps from the record last
// read, not from the blanks.
void KeyedFile::clearBuffer() {
    for (auto& value : buffer_) {
        value->clear(0);
    }
}

// Names are compared exactly, case included, and the first of two equal names wins.
long KeyedFile::findField(std::string_view name) const {
    for (size_t i = 0; i < schema_.fields.size(); ++i) {
        if (schema_.fields[i].name == name) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

uint32_t KeyedFile::recordCount() const { return knownRecordCount().value_or(0); }

std::optional<uint32_t> KeyedFile::knownRecordCount() const {
    // The placeholder reader cannot tell, so the file counts for itself: after three appends this
    // is 3, though none of them can be read yet.
    if (filler_) return filled_;
    return store_->recordCount();
}

void KeyedFile::reshapeRow(StoreRow& row) const {
    row.values.clear();
    // The buffer's present values are copied for their type and size; until a read succeeds they
    // say nothing about a record.
    for (const auto& value : buffer_) row.values.push_back(*value);
}

StoreRow KeyedFile::makeRow() const {
    StoreRow row;
    shapeRow(row);
    return row;
}

BoundValue KeyedFile::recordValue(uint32_t record, size_t i) const {
    StoreRow row = makeRow();
    // The store is asked directly, not through asked(), so storeTrouble() does not change; a store
    // that fails ends in the same exception as a missing record.
    if (i >= buffer_.size() || store_->read(record, row) != StoreResult::Ok) {
        throw std::out_of_range("no such record or field");
    }
    return std::move(row.values[i]);
}

bool KeyedFile::ownsKey(const FileKey* key) const {
    // A copied FileKey has the right file and index too; only the comparison of addresses tells it
    // from the file's own key.
    return key != nullptr && key->file == this && key->index < keys.size() && keys[key->index].get() == key;
}

const FileKey& KeyedFile::checkedKey(const FileKey* key) const {
    if (!ownsKey(key)) {
        throw std::invalid_argument("not a key of this file");
    }
    return *key;
}

StoreResult KeyedFile::browseRecord(uint32_t record, StoreRow& row) {
    shapeRow(row);
    // Record numbers start at 1, so 0 is answered without asking the store, and an earlier trouble
    // is kept.
    if (record < 1) return StoreResult::None;
    return asked([&] { return store_->read(record, row); });
}

StoreResult KeyedFile::browseEnd(const FileKey* key, bool last, StoreRow& row) {
    const FileKey& k = checkedKey(key);
    shapeRow(row);
    return asked([&] { return store_->end(k.index, last, row); });
}

StoreResult KeyedFile::browseSeek(const FileKey* key, std::string_view sortKey, bool forward, StoreRow& row) {
    const FileKey& k = checkedKey(key);
    shapeRow(row);
    return asked([&] { return store_->seek(k.index, sortKey, forward, row); });
}

// The caller carries the position, taken with placeOf from the last row read successfully. A
// failed read may spoil the row, as FaultyReader does with record 999, so a place worked out after
// it would be wrong.
StoreResult KeyedFile::browseStep(const FileKey* key, const standin::KeyPlace& from, bool forward, StoreRow& row) {
    const FileKey& k = checkedKey(key);
    shapeRow(row);
    return asked([&] { return store_->step(k.index, from, forward, row); });
}

standin::KeyPlace KeyedFile::placeOf(const FileKey* key, const StoreRow& row) const {
    const FileKey& k = checkedKey(key);
    standin::KeyPlace place;
    // Made with the same case rule and width as setKey and here() use, so the places compare
    // alike. at() throws when the row is too short for the key's field.
    standin::sortKeyOfValue(row.values.at(k.field), k.nocase, schema_.fields[k.field].width, place.sortKey);
    // Rows with equal key values, say records 4 and 9, share a sort key; the number tells them
    // apart.
    place.record = row.record;
    return place;
}

