// The runtime's operations on a keyed file: open and close, the name
// property, and the read sequence. A sequence remembers where it stands
// (not started, on a record, past the end, before the start) and, on a
// record, that record's place in the key's order (its sort key and number),
// never an index: records added later, a change of direction, or a table
// changed by someone else never leave it pointing at the wrong record.
// Nothing here changes until the store has answered, so that a read that
// fails or throws leaves the buffer, the current record and the sequence
// as they were.
#include <charconv>
#include <cstring>

#include "standin/values/charset.h"
#include "standin/keyed/keyed_file.h"
#include "standin/keyed/memory_store.h"
#include "standin/keyed/sort_key.h"

using standin::kFileAlreadyOpen;
using standin::kFileNotFound;
using standin::kFileNotOpen;
using standin::kNoError;
using standin::kRecordNotAvailable;
using standin::kRecordNotFound;
using standin::StoreResult;

int32_t KeyedFile::close() {
    if (open_) store_->close();
    open_ = false;
    return kNoError;
}

int32_t KeyedFile::open(uint32_t /*accessMode: the model has no sharing to refuse*/) {
    if (open_) {
        return kFileAlreadyOpen;
    }
    const std::string_view requested = standin::clipped(propertyName_);
    const bool declared = requested.empty() || requested == name_;
    const auto name = declared ? std::nullopt : std::optional<std::string_view>(requested);
    // The file's own memory store is asked without the interface (unless a
    // wrapped reader comes in between).
    if (asked([&] { return readsMemoryDirectly() ? memory_->open(name) : store_->open(name); }) != StoreResult::Ok) {
        return kFileNotFound;
    }
    open_ = true;
    current_ = 0;
    if (sequence_ != Sequence::None) {
        sequence_ = Sequence::Fresh;
    }
    return kNoError;
}

int32_t KeyedFile::setProperty(int32_t property, std::string_view text) {
    // The library names the file again on every keystroke, nearly always
    // with the same text: comparing is cheaper than copying it anew.
    if (property == standin::kFileNameProperty && propertyName_ != text) {
        propertyName_.assign(text);
    }
    return kNoError;
}

int32_t KeyedFile::setKey(FileKey* key) {
    if (!ownsKey(key)) {
        return kRecordNotAvailable;
    }
    standin::sortKeyOfValue(*buffer_[key->field], key->nocase, schema_.fields[key->field].width, scratchKey_);
    startKey_.swap(scratchKey_);
    sequenceKey_ = key;
    sequence_ = Sequence::Fresh;
    current_ = 0;
    return kNoError;
}

int32_t KeyedFile::next() { return read(true); }

int32_t KeyedFile::previous() { return read(false); }

StoreResult KeyedFile::readSequence(bool forward) {
    const size_t key = sequenceKey_->index;
    switch (sequence_) {
        case Sequence::Fresh:
            return store_->seek(key, startKey_, forward, row_);
        case Sequence::OnRecord:
            return store_->step(key, here(), forward, row_);
        case Sequence::PastEnd:
            return forward ? StoreResult::None : store_->end(key, true, row_);
        case Sequence::BeforeStart:
            return forward ? store_->end(key, false, row_) : StoreResult::None;
        case Sequence::None:
            break;
    }
    return StoreResult::None;
}

int32_t KeyedFile::read(bool forward) {
    if (!open_) {
        return kFileNotOpen;
    }
    if (sequence_ == Sequence::None) {
        return kRecordNotAvailable;
    }
    if (readsMemoryDirectly()) {
        return readInMemory(forward);
    }
    shapeRow(row_);
    placeBeforeReading();
    const StoreResult got = asked([&] { return readSequence(forward); });
    if (got == StoreResult::Failed) {
        return kRecordNotAvailable;
    }
    if (got == StoreResult::None) {
        sequence_ = forward ? Sequence::PastEnd : Sequence::BeforeStart;
        return kRecordNotAvailable;
    }
    take(row_);
    return kNoError;
}

// The file's own memory store, read without the store interface: it answers
// a record number and the buffer is decoded straight from the record, which
// cannot fail once found. A step starts from the current record alone, as
// a record in memory never changes; row_ and the place are not needed.
int32_t KeyedFile::readInMemory(bool forward) {
    const size_t key = sequenceKey_->index;
    uint32_t record = 0;
    const StoreResult got = asked([&] {
        switch (sequence_) {
            case Sequence::Fresh:
                record = memory_->seekRecord(key, startKey_, forward);
                break;
            case Sequence::OnRecord:
                record = memory_->stepRecord(key, current_, forward);
                break;
            case Sequence::PastEnd:
                if (!forward) record = memory_->endRecord(key, true);
                break;
            case Sequence::BeforeStart:
                if (forward) record = memory_->endRecord(key, false);
                break;
            case Sequence::None:
                break;
        }
        return record == 0 ? StoreResult::None : StoreResult::Ok;
    });
    if (got != StoreResult::Ok) {
        sequence_ = forward ? Sequence::PastEnd : Sequence::BeforeStart;
        return kRecordNotAvailable;
    }
    memory_->decode(record, buffer_);
    current_ = record;
    herePlaced_ = false;
    sequence_ = Sequence::OnRecord;
    return kNoError;
}

void KeyedFile::take(const standin::StoreRow& row) {
    // Values of the fields' own shapes are copied byte for byte: nothing is
    // allocated, so nothing below can fail half-way. The row keeps the
    // record, which is where the sequence's place is worked out from.
    for (size_t i = 0; i < buffer_.size(); ++i) {
        BoundValue& field = *buffer_[i];
        const BoundValue& read = row.values[i];
        if (field.bytes.size() == read.bytes.size()) {
            std::memcpy(field.bytes.data(), read.bytes.data(), read.bytes.size());
        } else {
            field.bytes = read.bytes;
        }
        field.longValue = read.longValue;
        field.realValue = read.realValue;
    }
    current_ = row.record;
    herePlaced_ = false;
    if (sequence_ != Sequence::None) {
        sequence_ = Sequence::OnRecord;
    }
}

void KeyedFile::placeBeforeReading() {
    // The row is about to be overwritten; a read that then fails leaves the
    // sequence on the current record, whose place must outlive the row.
    // (Reads of the file's own memory store step from the record alone.)
    if (sequence_ == Sequence::OnRecord && memory_ == nullptr) here();
}

const standin::KeyPlace& KeyedFile::here() {
    if (!herePlaced_) {
        const FileKey& key = *sequenceKey_;
        standin::sortKeyOfValue(row_.values[key.field], key.nocase, schema_.fields[key.field].width, here_.sortKey);
        here_.record = current_;
        herePlaced_ = true;
    }
    return here_;
}

std::string KeyedFile::position() const { return current_ == 0 ? std::string() : std::to_string(current_); }

int32_t KeyedFile::reget(std::string_view position) {
    if (!open_) {
        return kFileNotOpen;
    }
    const std::string_view digits = standin::trimmed(position);
    uint32_t record = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), record);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9' || result.ec != std::errc() ||
        result.ptr != digits.data() + digits.size() || record < 1) {
        return kRecordNotFound;
    }
    return readRecord(record) ? kNoError : kRecordNotFound;
}

bool KeyedFile::readRecord(uint32_t record) {
    placeBeforeReading();
    if (browseRecord(record, row_) != StoreResult::Ok) {
        return false;
    }
    take(row_);
    return true;
}

void KeyedFile::idle() { store_->idle(); }
