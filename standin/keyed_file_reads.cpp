// The runtime's operations on a keyed file: open and close, the name
// property, and the read sequence. A sequence remembers where it stands
// (not started, on a record, past the end, before the start) rather than an
// index, so that records added later or a change of direction never leave it
// pointing at the wrong place.
#include <algorithm>
#include <charconv>

#include "standin/charset.h"
#include "standin/keyed_file.h"
#include "standin/record_codec.h"

using standin::kFileAlreadyOpen;
using standin::kFileNotFound;
using standin::kFileNotOpen;
using standin::kNoError;
using standin::kRecordNotAvailable;
using standin::kRecordNotFound;

// Runs the open state and the read sequence of a keyed file. setKey captures a start value, and
// next and previous both go through read, which brings the index up to date, turns the sequence
// state into an index position and loads that record into the buffer. reget and readRecord jump to
// a record by number, and a started sequence carries on from there. Closing keeps the key and
// start value, so a reopened file begins again at the same place.
int32_t KeyedFile::close() {
    open_ = false;
    return kNoError;
}

int32_t KeyedFile::open(uint32_t /*accessMode: the model has no sharing to refuse*/) {
    if (open_) {
        return kFileAlreadyOpen;
    }
    const std::string_view requested = standin::clipped(propertyName_);
    // An empty name is accepted; any other must equal the declared name exactly.
    if (!requested.empty() && requested != name_) {
        return kFileNotFound;
    }
    open_ = true;
    current_ = 0;
    currentOrderKnown_ = false;
    // A sequence that had a key restarts from its saved start value, while one without a key stays
    // unstarted.
    if (sequence_ != Sequence::None) {
        sequence_ = Sequence::Fresh;
    }
    return kNoError;
}

int32_t KeyedFile::setProperty(int32_t property, std::string_view text) {
    if (property == standin::kFileNameProperty) {
        propertyName_.assign(text);
    }
    // Other properties are ignored and still report success.
    return kNoError;
}

int32_t KeyedFile::setKey(FileKey* key) {
    if (!ownsKey(key)) {
        return kRecordNotAvailable;
    }
    const uint32_t width = fieldWidth_[key->field];
    startBytes_.assign(width, '\0');
    // The start value is a snapshot: each read overwrites the buffer, and open may need the value
    // again.
    standin::encodeField(*buffer_[key->field], startBytes_.data(), width);
    sequenceKey_ = key;
    sequence_ = Sequence::Fresh;
    current_ = 0;
    currentOrderKnown_ = false;
    return kNoError;
}

int32_t KeyedFile::next() { return read(true); }

int32_t KeyedFile::previous() { return read(false); }

int32_t KeyedFile::read(bool forward) {
    if (!open_) {
        return kFileNotOpen;
    }
    // Until setKey has succeeded sequenceKey_ is null, so this test must come before the
    // dereference.
    if (sequence_ == Sequence::None) {
        return kRecordNotAvailable;
    }
    FileKey& key = *sequenceKey_;
    buildIndex(key);
    const std::vector<uint32_t>& order = key.order;
    const size_t count = order.size();

    // `found` is the index in key order to read, or `count` for none.
    size_t found = count;
    switch (sequence_) {
        case Sequence::None:
            break;
        case Sequence::Fresh:
            if (forward) {
                found = searchOrder(key, startBytes_.data(), false);
            } else {
                // Going backward starts at the last record equal to or below the start value. For
                // keys 10, 20, 20, 30 and start 20, above is 3 and index 2 is read, while next
                // would read index 1.
                const size_t above = searchOrder(key, startBytes_.data(), true);
                found = above > 0 ? above - 1 : count;
            }
            break;
        case Sequence::OnRecord: {
            const size_t here = orderIndexOfCurrent();
            if (here < count) {
                // From the last entry here + 1 equals count, which already means none.
                found = forward ? here + 1 : (here > 0 ? here - 1 : count);
            }
            break;
        }
        case Sequence::PastEnd:
            // Turning back from the end reads the last record, including one appended since the
            // end was reached.
            found = forward || count == 0 ? count : count - 1;
            break;
        case Sequence::BeforeStart:
            found = forward ? 0 : count;
            break;
    }

    if (found >= count) {
        // Only the state changes on a miss. The buffer and current_ keep the last record read, so
        // position() still reports it.
        sequence_ = forward ? Sequence::PastEnd : Sequence::BeforeStart;
        return kRecordNotAvailable;
    }
    current_ = order[found];
    currentOrder_ = found;
    currentOrderKnown_ = true;
    sequence_ = Sequence::OnRecord;
    load(current_);
    return kNoError;
}

size_t KeyedFile::orderIndexOfCurrent() {
    const std::vector<uint32_t>& order = sequenceKey_->order;
    // The remembered index counts only if it still holds the current record.
    if (currentOrderKnown_ && currentOrder_ < order.size() && order[currentOrder_] == current_) {
        return currentOrder_;
    }
    // Records of one key value stand in record number order.
    const size_t at = searchOrder(*sequenceKey_, storedField(current_, sequenceKey_->field), false, current_);
    // The search uses the stored key value, as the caller may have changed the buffer. If records
    // 2, 5 and 9 share a key and 5 is current, 2 counts as below and the search lands on 5.
    if (at == order.size() || order[at] != current_) {
        return order.size();
    }
    currentOrder_ = at;
    currentOrderKnown_ = true;
    return currentOrder_;
}

std::string KeyedFile::position() const { return current_ == 0 ? std::string() : std::to_string(current_); }

int32_t KeyedFile::reget(std::string_view position) {
    if (!open_) {
        return kFileNotOpen;
    }
    const std::string_view digits = standin::trimmed(position);
    uint32_t record = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), record);
    // The whole text must be one decimal number in range. "+7" fails on its first character, "12x"
    // on the end pointer and an overflowing number on ec; a failure changes nothing.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9' || result.ec != std::errc() ||
        result.ptr != digits.data() + digits.size() || record < 1 || record > recordCount_) {
        return kRecordNotFound;
    }
    readInto(record);
    return kNoError;
}

bool KeyedFile::readRecord(uint32_t record) {
    if (record < 1 || record > recordCount_) {
        return false;
    }
    readInto(record);
    return true;
}

void KeyedFile::readInto(uint32_t record) {
    load(record);
    current_ = record;
    // The record was reached by number, so its place in key order is unknown until the next read
    // looks it up.
    currentOrderKnown_ = false;
    // Without a key there is no order to continue in, so the sequence stays unstarted.
    if (sequence_ != Sequence::None) {
        sequence_ = Sequence::OnRecord;
    }
}
