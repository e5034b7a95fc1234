/*
 * Wraps a kind of store so that reads of the files it opens can be made to fail on demand. The
 * wrapped kind first opens or creates the table, then readThroughFaults puts a FaultyReader around
 * the reader the file has and around those it is given later. Tables made through the writing or
 * scratch interfaces take the same route. Each reader looks at the shared storeFaults() at the
 * moment of the call, so a fault set after a file was opened still takes effect.
 */
#include "standin/keyed/faulty_store.h"

#include <stdexcept>
#include <utility>

#include "standin/keyed/keyed_file.h"
#include "standin/keyed/record_store.h"
#include "standin/keyed/testing/store_faults.h"

namespace standin {
namespace {

constexpr const char* kReason = "the faulty store was told to fail";

// The calls that fill a row go through answer(). open and recordCount heed only the down switch,
// and close and idle are passed straight on, so a file can still be closed while its store is
// down.
class FaultyReader final : public RecordReader {
  public:
    explicit FaultyReader(std::unique_ptr<RecordReader> inner) : inner_(std::move(inner)) {}
    StoreResult end(size_t key, bool last, StoreRow& row) override {
        return answer(row, [&] { return inner_->end(key, last, row); });
    }
    StoreResult seek(size_t key, std::string_view sortKey, bool forward, StoreRow& row) override {
        return answer(row, [&] { return inner_->seek(key, sortKey, forward, row); });
    }
    StoreResult step(size_t key, const KeyPlace& from, bool forward, StoreRow& row) override {
        return answer(row, [&] { return inner_->step(key, from, forward, row); });
    }
    StoreResult read(uint32_t record, StoreRow& row) override {
        return answer(row, [&] { return inner_->read(record, row); });
    }
    // An unknown count is not booked as a failure: neither the failed counter nor failedLast_
    // changes.
    std::optional<uint32_t> recordCount() override {
        if (storeFaults().down) return std::nullopt;
        return inner_->recordCount();
    }
    // A pending failNext is neither obeyed nor used up here: with failNext at 1 and the store up,
    // open reaches the inner reader and the next row read fails.
    StoreResult open(std::optional<std::string_view> otherName) override {
        StoreFaults& faults = storeFaults();
        if (faults.down) {
            ++faults.failed;
            failedLast_ = true;
            return StoreResult::Failed;
        }
        failedLast_ = false;
        return inner_->open(otherName);
    }
    void close() override { inner_->close(); }
    void idle() override { inner_->idle(); }
    // failedLast_ tells whose failure it was: when the inner reader itself answered Failed, the
    // flag is false and its own reason is given.
    std::string failureReason() const override { return failedLast_ ? kReason : inner_->failureReason(); }

  private:
    // With failNext at 2, two reads fail and bring it to 0, and the third returns the inner
    // answer. While the store is down the inner reader is not asked and failNext keeps its value,
    // so failures still due come once it is up again.
    template <typename Read>
    StoreResult answer(StoreRow& row, Read&& read) {
        StoreFaults& faults = storeFaults();
        if (!faults.down && faults.failNext <= 0) {
            failedLast_ = false;
            return read();
        }
        if (!faults.down) --faults.failNext;
        ++faults.failed;
        failedLast_ = true;
        // A broken store may leave anything in the row.
        if (!faults.down) read();
        // This must follow the inner read, or the good values it brought would replace the garbage
        // and hide a caller that uses a failed row.
        for (BoundValue& value : row.values) value.assignText("garbage");
        row.record = 999;
        // Counter, flag and row are settled before the throw, so both ways of failing leave the
        // same state behind.
        if (faults.throws) throw std::runtime_error("the faulty store broke");
        return StoreResult::Failed;
    }

    std::unique_ptr<RecordReader> inner_;
    bool failedLast_ = false;
};

// Once a wrap is set, KeyedFile gives up its direct path to its memory store, so records in memory
// are read through the FaultyReader too.
void readThroughFaults(KeyedFile& file) {
    file.wrapReads([](std::unique_ptr<RecordReader> reader) -> std::unique_ptr<RecordReader> {
        return std::make_unique<FaultyReader>(std::move(reader));
    });
}

class FaultyScratch final : public StoreScratch {
  public:
    explicit FaultyScratch(std::unique_ptr<StoreScratch> inner) : inner_(std::move(inner)) {}
    void create(KeyedFile& file, const std::string& table, FormStores& form) override {
        inner_->create(file, table, form);
        readThroughFaults(file);
    }

  private:
    std::unique_ptr<StoreScratch> inner_;
};

class FaultyWriting final : public StoreWriting {
  public:
    explicit FaultyWriting(const StoreWriting& inner) : inner_(inner) {}
    void create(KeyedFile& file, const std::string& location, const std::string& table, bool replace,
                FormStores& form) const override {
        inner_.create(file, location, table, replace, form);
        readThroughFaults(file);
    }
    std::optional<std::string> scratchProblem(std::string_view location) const override {
        return inner_.scratchProblem(location);
    }
    std::unique_ptr<StoreScratch> scratch(const std::string& location) const override {
        return std::make_unique<FaultyScratch>(inner_.scratch(location));
    }

  private:
    const StoreWriting& inner_;
};

class FaultyStore final : public StoreKind {
  public:
    // writing_ is filled only when the inner kind can write; otherwise writing() stays null, just
    // as the inner one's does.
    FaultyStore(const StoreKind& inner, std::string scheme) : inner_(inner), scheme_(std::move(scheme)) {
        if (const StoreWriting* writing = inner.writing()) writing_.emplace(*writing);
    }
    std::string_view scheme() const override { return scheme_; }
    bool keepsTables() const override { return inner_.keepsTables(); }
    std::optional<std::string> locationProblem(std::string_view location) const override {
        return inner_.locationProblem(location);
    }
    std::string locationIn(const std::string& folder, std::string_view written) const override {
        return inner_.locationIn(folder, written);
    }
    std::optional<std::string> otherNameProblem(std::string_view name) const override {
        return inner_.otherNameProblem(name);
    }
    void open(KeyedFile& file, const std::string& location, const std::string& table, FormStores& form) const override {
        inner_.open(file, location, table, form);
        readThroughFaults(file);
    }
    FileSchema describe(const std::string& location, const std::string& table) const override {
        return inner_.describe(location, table);
    }
    std::string describeCharset(const std::string& location, const std::string& table) const override {
        return inner_.describeCharset(location, table);
    }
    const StoreWriting* writing() const override { return writing_ ? &*writing_ : nullptr; }

  private:
    // Held by reference, not owned: the wrapped store, and the writing object it hands out, must
    // outlive this one.
    const StoreKind& inner_;
    std::string scheme_;
    std::optional<FaultyWriting> writing_;
};

}  // namespace

StoreFaults& storeFaults() {
    // Made on the first call and shared by all readers, so a failNext of 2 can be used up by reads
    // of two different files.
    static StoreFaults faults;
    return faults;
}

std::unique_ptr<StoreKind> makeFaultyStore(const StoreKind& inner, std::string scheme) {
    return std::make_unique<FaultyStore>(inner, std::move(scheme));
}

}  // namespace standin
