// One lookup entry over a benchmark's file, as a form has it: the file's
// first key, its first field completed, its second the related field. The
// benchmarks type into it as a person does, from a text already typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "exports/lookup.h"
#include "exports/process_state.h"
#include "standin/keyed/keyed_file.h"
#include "standin/window/host_model.h"

namespace bench {

class LookupEntry {
  public:
    static constexpr int16_t kControl = 1;

    LookupEntry(KeyedFile& file, uint32_t width) : file_(file) {
        standin::resetHost();
        lookup::processLookupState() = lookup::LookupState{};
        InitLookup(0);
        value_ = BoundValue::makeString(width);
        code_ = BoundValue::makeString(8);
        standin::Control& entry = standin::host().addEntry(kControl, &value_);
        entry.onEvent = [this](int32_t, int32_t) {
            LOOKUPFIELD(&value_, &file_.field(0), &file_.field(1), &file_, file_.keys[0].get(), &code_, nullptr, 0,
                        nullptr, nullptr);
        };
        standin::host().moveFocus(kControl);
        standin::host().settle();
    }
    ~LookupEntry() { standin::resetHost(); }
    LookupEntry(const LookupEntry&) = delete;
    LookupEntry& operator=(const LookupEntry&) = delete;

    // `character` (its bytes, one key) typed after `prefix`.
    void type(std::string_view prefix, std::string_view character) {
        standin::Control* entry = standin::host().control(kControl);
        entry->screen.assign(prefix);
        entry->selStart = static_cast<int64_t>(prefix.size()) + 1;
        entry->selEnd = static_cast<int64_t>(prefix.size());
        if (character.size() == 1) {
            standin::host().typeByte(static_cast<uint8_t>(character[0]));
        } else {
            standin::host().typeCharacter(character);
        }
        standin::host().settle();
        file_.idle();
    }
    void press(standin::NamedKey key) {
        standin::host().pressKey(key);
        standin::host().settle();
        file_.idle();
    }
    std::string shown() const { return standin::host().control(kControl)->screen; }

  private:
    KeyedFile& file_;
    BoundValue value_;
    BoundValue code_;
};

}  // namespace bench
