// A form of one lookup entry over a file of names, each with a code (the
// related field), on whichever store it is given: what the load test and the
// PostgreSQL benchmark type into. The stand-in host is one per process, so
// is this form.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "exports/lookup.h"
#include "exports/process_state.h"
#include "standin/window/host_model.h"
#include "standin/keyed/keyed_file.h"
#include "standin/keyed/record_store.h"

namespace pgtest {

constexpr uint32_t kNameWidth = 24;
constexpr uint32_t kCodeWidth = 8;
constexpr int16_t kEntry = 1;

// Declares the file's fields and key (the name, case-sensitive).
inline void declareNames(KeyedFile& file) {
    file.addField("name", BoundValue::makeString(kNameWidth));
    file.addField("code", BoundValue::makeString(kCodeWidth));
    file.addKey("byname", 0, false);
}

// A record store that counts the reads it could not answer, and the time
// spent in its calls (a form's time less this is the form's own work).
class CountingStore final : public standin::RecordReader {
  public:
    explicit CountingStore(std::unique_ptr<standin::RecordReader> inner) : inner_(std::move(inner)) {}
    uint64_t failures() const { return failures_; }
    uint64_t reads() const { return reads_; }
    uint64_t storeNanoseconds() const { return storeNs_; }

    standin::StoreResult end(size_t key, bool last, standin::StoreRow& row) override {
        return count([&] { return inner_->end(key, last, row); });
    }
    standin::StoreResult seek(size_t key, std::string_view sortKey, bool forward, standin::StoreRow& row) override {
        return count([&] { return inner_->seek(key, sortKey, forward, row); });
    }
    standin::StoreResult step(size_t key, const standin::KeyPlace& from, bool forward,
                              standin::StoreRow& row) override {
        return count([&] { return inner_->step(key, from, forward, row); });
    }
    standin::StoreResult read(uint32_t record, standin::StoreRow& row) override {
        return count([&] { return inner_->read(record, row); });
    }
    std::optional<uint32_t> recordCount() override { return inner_->recordCount(); }
    standin::StoreResult open(std::optional<std::string_view> otherName) override {
        return count([&] { return inner_->open(otherName); });
    }
    void close() override { inner_->close(); }
    void idle() override { inner_->idle(); }

  private:
    template <class Call>
    standin::StoreResult count(Call call) {
        const auto began = std::chrono::steady_clock::now();
        const standin::StoreResult got = call();
        storeNs_ += static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began).count());
        ++reads_;
        if (got == standin::StoreResult::Failed) ++failures_;
        return got;
    }
    std::unique_ptr<standin::RecordReader> inner_;
    uint64_t failures_ = 0;
    uint64_t reads_ = 0;
    uint64_t storeNs_ = 0;
};

class LookupForm {
  public:
    // `file` has its fields, key and store; the form takes it.
    explicit LookupForm(std::unique_ptr<KeyedFile> file) : file_(std::move(file)) {
        standin::resetHost();
        lookup::processLookupState() = lookup::LookupState{};
        InitLookup(0);
        file_->clearBuffer();
        entryValue_ = BoundValue::makeString(kNameWidth);
        codeValue_ = BoundValue::makeString(kCodeWidth);
        standin::Control& entry = standin::host().addEntry(kEntry, &entryValue_);
        entry.onEvent = [this](int32_t, int32_t) {
            LOOKUPFIELD(&entryValue_, &file_->field(0), &file_->field(1), file_.get(), file_->keys[0].get(),
                        &codeValue_, nullptr, 0, &options_, nullptr);
        };
        standin::host().moveFocus(kEntry);
        standin::host().settle();
    }
    ~LookupForm() { standin::resetHost(); }
    LookupForm(const LookupForm&) = delete;
    LookupForm& operator=(const LookupForm&) = delete;

    // The user has typed `prefix` and now types `byte`; what the entry then
    // shows and the code it brought along.
    std::string keystroke(const std::string& prefix, char byte) {
        standin::Control* entry = standin::host().control(kEntry);
        entry->screen.assign(prefix);
        entry->selStart = static_cast<int64_t>(prefix.size()) + 1;
        entry->selEnd = static_cast<int64_t>(prefix.size());
        standin::host().typeByte(static_cast<uint8_t>(byte));
        standin::host().settle();
        file_->idle();
        return entry->screen + "|" + codeValue_.bytes;
    }

    KeyedFile& file() { return *file_; }
    // The file back, still open, for a form made after this one (the host
    // is one per process: forms over two files take turns).
    std::unique_ptr<KeyedFile> release() { return std::move(file_); }

  private:
    std::unique_ptr<KeyedFile> file_;
    BoundValue entryValue_;
    BoundValue codeValue_;
    uint32_t options_ = 0;
};

}  // namespace pgtest
