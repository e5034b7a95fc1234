// Where a keyed file's records live. The keyed file (keyed_file.h) owns the
// record buffer and the read sequence, written once; a store only finds and
// reads records. Every store speaks in places: a record number and the
// record's sort key (sort_key.h), whose bytewise order is the key order, ties
// going by record number.
//
// The contract every store keeps:
// - A read fills `row` and answers Ok, or answers None (no such record:
//   past either end, no record r), or Failed (the store could not answer: a
//   database that went away, a lock, a corrupt page). On None and Failed the
//   row may hold anything; the keyed file then changes nothing it shows.
//   Anything the store throws is treated as Failed by whoever called.
// - `step` moves on from a place as the records now stand: the place need not
//   still hold a record (another process may have changed or removed it), so
//   it is found again by its sort key and record number, never by position.
// - `open` is asked before the file opens: with no name it reopens what the
//   store was made on; with a name (neither blank nor the declared name) it
//   may switch to another source of the same records, or answer Failed, and
//   then goes on reading where it read before. A store that talks to a
//   server may connect here, or at any read, and answer Failed when it can't.
// - `idle` is said when the form waits for the user: a store must hold
//   nothing then that blocks a writer elsewhere (no open read transaction).
// - A store has two faces. Reading (RecordReader) is all a form needs, and a
//   store that is only read has nothing else. Filling (RecordFiller) makes a
//   store from records appended before the form runs, with the schema
//   (fields and keys) complete by then; `filled` is said once the last one
//   is in and hands over the reader of what was filled.
// - A store that cannot be made or opened (a missing table, a column of
//   another type) throws StoreError, naming the field or key at fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "standin/values/bound_value.h"
#include "standin/values/printable.h"

namespace standin {

struct FieldSpec {
    std::string name;
    ValueType type = ValueType::String;
    uint32_t width = 0;  // bytes a record stores: a string's N, 4 for a long, 8 for a real
};

struct KeySpec {
    size_t field = 0;
    bool nocase = false;
};

struct FileSchema {
    std::vector<FieldSpec> fields;
    std::vector<KeySpec> keys;
};

// Where a record stands in one key's order.
struct KeyPlace {
    std::string sortKey;
    uint32_t record = 0;
};

// One record as a store hands it over: its number and a value per field, each
// shaped as the field is (the keyed file shapes them once and reuses them).
struct StoreRow {
    uint32_t record = 0;
    std::vector<BoundValue> values;
};

enum class StoreResult { Ok, None, Failed };

// The text with any password or URI user-info hidden (standin/values/secrets.h).
std::string withoutSecrets(std::string_view text);

// A store that cannot be made or opened on the schema, and what is at fault.
// Its message never shows a password, whatever text it came in.
class StoreError : public std::runtime_error {
  public:
    enum class Part { File, Field, Key };
    explicit StoreError(const std::string& message, Part atFault = Part::File, size_t faultIndex = 0)
        : std::runtime_error(printableMessage(withoutSecrets(message))), part(atFault), index(faultIndex) {}
    Part part;
    size_t index;  // the field's or key's, in the schema
};

// A failure after which the store cannot tell what it holds (a commit sent
// whose answer never came, and the server not reachable to ask): the
// message says what to look at. Nothing should say the data is as it was.
class StoreOutcomeUnknown : public StoreError {
  public:
    using StoreError::StoreError;
};

class RecordReader {
  public:
    virtual ~RecordReader() = default;

    // Reading in key order; `key` indexes FileSchema::keys.
    // The first (`last` false) or the last record of the key.
    virtual StoreResult end(size_t key, bool last, StoreRow& row) = 0;
    // `forward`: the first record at or after the sort key; else the last at
    // or before it.
    virtual StoreResult seek(size_t key, std::string_view sortKey, bool forward, StoreRow& row) = 0;
    // The record just after (`forward`) or just before the place.
    virtual StoreResult step(size_t key, const KeyPlace& from, bool forward, StoreRow& row) = 0;
    // Record r, whatever the order.
    virtual StoreResult read(uint32_t record, StoreRow& row) = 0;
    // How many records the store holds; nothing when it cannot tell. For a
    // host's own browse (a pick list's footer), not for reads: it costs at
    // most one indexed lookup on every store.
    virtual std::optional<uint32_t> recordCount() = 0;

    virtual StoreResult open(std::optional<std::string_view> otherName) = 0;
    virtual void close() {}
    virtual void idle() {}
    // Why the last operation that answered Failed failed, in words for the
    // person at the form (never a password); empty when the store cannot say.
    virtual std::string failureReason() const { return {}; }
};

// One record as a filler takes it: a value per field, in field order, each
// shaped as its field. A view of the caller's values for the call (what
// std::span would be; written out so that hosts on C++17 can include this).
class RecordValues {
  public:
    RecordValues() = default;
    RecordValues(const BoundValue* const* values, size_t count) : values_(values), count_(count) {}
    template <size_t N>
    RecordValues(const BoundValue* const (&values)[N]) : RecordValues(values, N) {}
    // From a contiguous container of value pointers (a std::vector).
    template <class Values, class = decltype(std::declval<const Values&>().data())>
    RecordValues(const Values& values) : RecordValues(values.data(), values.size()) {}

    size_t size() const { return count_; }
    const BoundValue* operator[](size_t i) const { return values_[i]; }
    const BoundValue* const* begin() const { return values_; }
    const BoundValue* const* end() const { return values_ + count_; }

  private:
    const BoundValue* const* values_ = nullptr;
    size_t count_ = 0;
};

class RecordFiller {
  public:
    virtual ~RecordFiller() = default;

    // Room for this many records in all (a hint).
    virtual void reserve(size_t /*records in all*/) {}
    // The next record, numbered 1, 2, ... in the order appended.
    virtual void append(RecordValues values) = 0;
    // The last record is in. A store that commits calls `beforeCommit` (when
    // given) just before it does: what that throws leaves nothing written.
    // Returns the reader of the records from now on. A filler dropped before
    // this leaves nothing behind.
    virtual std::unique_ptr<RecordReader> filled(const std::function<void()>& beforeCommit) = 0;
};

}  // namespace standin
