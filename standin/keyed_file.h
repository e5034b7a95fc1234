// Keyed files of the stand-in runtime: fields (the record buffer), keys with
// an ordered index each, records numbered in the order they were added, and
// the read sequence of a keyed file (start value, current record, past the end
// or before the start). Reads cost O(log n).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_codes.h"
#include "standin/bound_value.h"

namespace standin {

// Error codes a file operation leaves behind.
enum FileError : int32_t {
    kNoError = 0,
    kFileNotFound = 2,
    kRecordNotAvailable = 33,
    kRecordNotFound = 35,
    kFileNotOpen = 37,
    kFileAlreadyOpen = 52,
};

// File property: the file's name (open checks it).
constexpr int32_t kFileNameProperty = hostcodes::kPropFileName;

}  // namespace standin

struct KeyedFile;

struct FileKey {
    KeyedFile* file = nullptr;
    std::string name;
    size_t field = 0;  // index into the file's fields
    bool nocase = false;
    std::vector<uint32_t> order;  // record numbers in key order (built on demand)
    // Beside each entry of `order`, its record's order prefix: a search
    // compares these and reads a record only when two prefixes are equal.
    std::vector<uint64_t> prefixes;
};

struct KeyedFile {
    explicit KeyedFile(std::string declaredName);
    KeyedFile(const KeyedFile&) = delete;
    KeyedFile& operator=(const KeyedFile&) = delete;

    // --- declaring -------------------------------------------------------
    // Returns the field's index. Fields may not be added once records exist.
    size_t addField(std::string name, BoundValue initial);
    FileKey* addKey(std::string name, size_t field, bool nocase);
    // Appends the buffer's current values as a new record.
    void appendBuffer();
    // Makes room for this many records in all, so that adding them does not
    // grow the storage step by step.
    void reserveRecords(size_t count);
    void clearBuffer();  // every field blank (0 for numbers)

    // --- inspecting ------------------------------------------------------
    const std::string& declaredName() const { return name_; }
    size_t fieldCount() const { return buffer_.size(); }
    const std::string& fieldName(size_t i) const { return fieldNames_[i]; }
    BoundValue& field(size_t i) { return *buffer_[i]; }
    long findField(std::string_view name) const;  // -1 when none
    uint32_t recordCount() const;
    // Record r's value of field i (1-based r), as a bound value of the field's type.
    BoundValue recordValue(uint32_t record, size_t i) const;
    bool isOpen() const { return open_; }
    uint32_t currentRecord() const { return current_; }  // 0 when none

    // --- the runtime's operations (each sets errcode) ---------------------
    int32_t close();
    int32_t open(uint32_t accessMode);
    int32_t setProperty(int32_t property, std::string_view text);
    int32_t setKey(FileKey* key);  // starts a read sequence at the buffer's key value
    int32_t next();
    int32_t previous();
    std::string position() const;  // decimal record number, blank when none
    int32_t reget(std::string_view position);
    // Reads record r into the buffer and makes it current, open or closed
    // (what a host's own browse does). False when r names no record.
    bool readRecord(uint32_t record);
    // Record numbers in the key's order, the index brought up to date first
    // (for a host's own browse of the file in key order).
    const std::vector<uint32_t>& keyOrder(FileKey* key);

    std::vector<std::unique_ptr<FileKey>> keys;

  private:
    enum class Sequence { None, Fresh, OnRecord, PastEnd, BeforeStart };

    void buildIndex(FileKey& key);
    bool ownsKey(const FileKey* key) const;
    const char* storedField(uint32_t record, size_t i) const;
    // Key order of the record at `index` in the key's order against a value
    // stored as the key's field is, whose order prefix is `prefix`.
    int compareEntry(const FileKey& key, size_t index, uint64_t prefix, const char* value) const;
    // The first index in the key's order whose record is not below the value
    // (`orEqual`: not below or equal to it). With `tieRecord`, records of an
    // equal value count as below while their number is below it.
    size_t searchOrder(const FileKey& key, const char* value, bool orEqual, uint32_t tieRecord = 0) const;
    void load(uint32_t record);
    // Makes `record` the current record after a reget or a host's own read.
    void readInto(uint32_t record);
    int32_t read(bool forward);
    // Index in key->order of the current record (found again when needed).
    size_t orderIndexOfCurrent();

    std::string name_;
    std::string propertyName_;  // file property 0x7CB8
    std::vector<std::string> fieldNames_;
    std::vector<std::unique_ptr<BoundValue>> buffer_;  // stable addresses
    std::vector<uint32_t> fieldOffset_;
    std::vector<uint32_t> fieldWidth_;
    uint32_t recordSize_ = 0;
    uint32_t recordCount_ = 0;
    std::vector<char> records_;  // fixed-size records, back to back

    bool open_ = true;
    Sequence sequence_ = Sequence::None;
    FileKey* sequenceKey_ = nullptr;
    std::string startBytes_;           // the start value, stored as the key's field is
    uint32_t current_ = 0;             // the record last read
    size_t currentOrder_ = 0;          // its index in sequenceKey_->order
    bool currentOrderKnown_ = false;
};
