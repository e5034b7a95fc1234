// Keyed files of the stand-in runtime: fields (the record buffer), keys, and
// the read sequence of a keyed file (start value, current record, past the
// end or before the start), over a store that holds the records
// (record_store.h): in memory unless the file is given another one.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_codes.h"
#include "standin/values/bound_value.h"
#include "standin/keyed/record_store.h"

namespace standin {

class MemoryStore;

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
    size_t index = 0;  // among the file's keys, as its store knows it
};

struct KeyedFile {
    explicit KeyedFile(std::string declaredName);
    ~KeyedFile();
    KeyedFile(const KeyedFile&) = delete;
    KeyedFile& operator=(const KeyedFile&) = delete;

    // --- declaring -------------------------------------------------------
    // Returns the field's index. Fields may not be added once records exist.
    size_t addField(std::string name, BoundValue initial);
    FileKey* addKey(std::string name, size_t field, bool nocase);
    // From now on the records are read from `store`, which was made on
    // schema(): a table that exists, only read.
    void useStore(std::unique_ptr<standin::RecordReader> store);
    // The records appended from now on go into `filler` (made on schema());
    // finishFilling hands them over to the reader it makes. Until then the
    // file's reads fail.
    void fillStore(std::unique_ptr<standin::RecordFiller> filler);
    // Back to records of its own in memory, none yet (where a file starts).
    void keepInMemory();
    // Every reader the file reads through from now on (the one it has, and
    // those useStore, fillStore and finishFilling give it later) is handed
    // to `wrap` first, and the file reads through what it returns: how a
    // store that wraps another (faulty_store.h) comes between the file and
    // the records.
    using ReaderWrap = std::function<std::unique_ptr<standin::RecordReader>(std::unique_ptr<standin::RecordReader>)>;
    void wrapReads(ReaderWrap wrap);
    const standin::FileSchema& schema() const { return schema_; }
    // Appends the buffer's current values as a new record.
    void appendBuffer();
    // Makes room for this many records in all, so that adding them does not
    // grow the storage step by step.
    void reserveRecords(size_t count);
    // The last record is in: the store may now make its indexes, commit.
    // `beforeCommit` runs just before a commit; what it throws (an import
    // interrupted while indexing) leaves the database as it was.
    void finishFilling(const std::function<void()>& beforeCommit = {});
    void clearBuffer();  // every field blank (0 for numbers)

    // --- inspecting ------------------------------------------------------
    const std::string& declaredName() const { return name_; }
    size_t fieldCount() const { return buffer_.size(); }
    const std::string& fieldName(size_t i) const { return schema_.fields[i].name; }
    BoundValue& field(size_t i) { return *buffer_[i]; }
    long findField(std::string_view name) const;  // -1 when none
    // 0 when the store cannot tell.
    uint32_t recordCount() const;
    // Nothing when the store cannot tell (a database that went away), so
    // that a count unknown is not taken for no records.
    std::optional<uint32_t> knownRecordCount() const;
    // Record r's value of field i (1-based r), as a bound value of the field's type.
    BoundValue recordValue(uint32_t record, size_t i) const;
    bool isOpen() const { return open_; }
    uint32_t currentRecord() const { return current_; }  // 0 when none

    // --- the runtime's operations (each returns the error code) -----------
    int32_t close();
    int32_t open(uint32_t accessMode);
    int32_t setProperty(int32_t property, std::string_view text);
    int32_t setKey(FileKey* key);  // starts a read sequence at the buffer's key value
    int32_t next();
    int32_t previous();
    std::string position() const;  // decimal record number, blank when none
    int32_t reget(std::string_view position);
    // The form waits for the user: the store lets go of what it holds.
    void idle();
    // Why the store could not answer the last read or open (a database
    // that went away, a lock), in its own words; empty once it answers
    // again, and while it never failed. Of failures in a row the first is
    // kept: it names the cause, where the ones after it (no connection)
    // follow from it.
    const std::string& storeTrouble() const { return trouble_; }

    // --- a host's own browse (a pick list) --------------------------------
    // Reads record r into the buffer and makes it current, open or closed.
    // False when r names no record or it cannot be read.
    bool readRecord(uint32_t record);
    // A row shaped as this file's records, for the browse below.
    standin::StoreRow makeRow() const;
    // Walks a key's order, or reads record r, without touching the buffer or
    // the read sequence.
    standin::StoreResult browseRecord(uint32_t record, standin::StoreRow& row);
    standin::StoreResult browseEnd(const FileKey* key, bool last, standin::StoreRow& row);
    standin::StoreResult browseSeek(const FileKey* key, std::string_view sortKey, bool forward, standin::StoreRow& row);
    standin::StoreResult browseStep(const FileKey* key, const standin::KeyPlace& from, bool forward,
                                    standin::StoreRow& row);
    // Where a browsed row stands in the key's order.
    standin::KeyPlace placeOf(const FileKey* key, const standin::StoreRow& row) const;

    std::vector<std::unique_ptr<FileKey>> keys;

  private:
    enum class Sequence { None, Fresh, OnRecord, PastEnd, BeforeStart };

    bool ownsKey(const FileKey* key) const;
    const FileKey& checkedKey(const FileKey* key) const;
    // Gives the row a value shaped as each field (once: then it keeps them).
    void shapeRow(standin::StoreRow& row) const {
        if (row.values.size() != buffer_.size()) reshapeRow(row);
    }
    void reshapeRow(standin::StoreRow& row) const;
    // Makes the row (row_, just read) the buffer's content and the current
    // record.
    void take(const standin::StoreRow& row);
    // The current record's place in the sequence's key, worked out from
    // row_ when a step first needs it, or before row_ is read into again.
    const standin::KeyPlace& here();
    void placeBeforeReading();
    int32_t read(bool forward);
    int32_t readInMemory(bool forward);
    standin::StoreResult readSequence(bool forward);
    // Asks the store (`ask` returns its answer) and keeps its trouble: set
    // by the first failure or throw (which goes on) after an answer,
    // cleared by the next answer.
    template <typename Ask>
    standin::StoreResult asked(Ask&& ask);

    std::string name_;
    std::string propertyName_;  // file property 0x7CB8
    standin::FileSchema schema_;
    std::vector<std::unique_ptr<BoundValue>> buffer_;  // stable addresses
    // The store reads; a filler, while one is being filled, takes the records
    // appended; else the file's own memory store takes them, when it is the
    // one that reads.
    std::unique_ptr<standin::RecordReader> store_;
    std::unique_ptr<standin::RecordFiller> filler_;
    standin::MemoryStore* memory_ = nullptr;
    ReaderWrap wrap_;
    // Records of its own in memory are read without the store interface,
    // unless a wrapped reader must see every read.
    bool readsMemoryDirectly() const { return memory_ != nullptr && !wrap_; }
    uint32_t filled_ = 0;  // records appended to the filler
    std::vector<const BoundValue*> bufferValues_;  // the buffer, as a filler takes a record
    bool hasRecords_ = false;

    bool open_ = true;
    Sequence sequence_ = Sequence::None;
    FileKey* sequenceKey_ = nullptr;
    std::string startKey_;        // the start value's sort key
    uint32_t current_ = 0;        // the record last read
    // Where it stands in the sequence's key, once worked out.
    standin::KeyPlace here_;
    bool herePlaced_ = false;
    std::string scratchKey_;
    // What a read brings, before it is taken; after, the current record as
    // read (the buffer may be changed by the host since).
    standin::StoreRow row_;
    std::string trouble_;
};

template <typename Ask>
standin::StoreResult KeyedFile::asked(Ask&& ask) {
    try {
        const standin::StoreResult answer = ask();
        if (answer != standin::StoreResult::Failed) {
            if (!trouble_.empty()) trouble_.clear();
        } else if (trouble_.empty()) {
            trouble_ = store_->failureReason();
            if (trouble_.empty()) trouble_ = "the store did not answer";
        }
        return answer;
    } catch (const std::exception& e) {
        if (trouble_.empty()) trouble_ = e.what();
        if (trouble_.empty()) trouble_ = "the store did not answer";
        throw;
    }
}
