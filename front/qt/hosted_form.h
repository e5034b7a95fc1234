// The one form of the process that every lookup field of a Qt application
// lives on: the stand-in runtime has one host a process, as a form runtime
// has, so the fields of all windows share it. Each field is an entry
// control with a lookup button control after it; control 1 is a plain entry
// that holds the runtime's focus while the application's focus is on a
// widget that is no lookup field. A field that goes away leaves its two
// controls hidden and disabled for the next field to take, so numbers stay
// small however often fields come and go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/select_procedure.h"
#include "engine/user_input.h"
#include "standin/window/host_log.h"
#include "standin/keyed/keyed_file.h"

namespace lookupfield::qt::detail {

// What a field is built on: its file and key, and what it passes the library.
struct FieldSetup {
    std::shared_ptr<KeyedFile> file;
    FileKey* key = nullptr;
    uint32_t fieldOptions = 0;    // LOOKUPFIELD's: free entry, step by key value
    uint32_t libraryOptions = 0;  // InitLookup's, set before each call for this field
};

// Told after each input that reached the runtime.
class FieldListener {
  public:
    virtual ~FieldListener() = default;
    // The runtime may have changed what the field shows.
    virtual void refreshed() = 0;
    // The field's lookup button ran the pick: chosen or cancelled.
    virtual void picked(bool chosen) = 0;
};

class HostedForm {
  public:
    static HostedForm& instance();

    // Returns the field's entry control; its button is the next number.
    int16_t attach(FieldSetup setup, FieldListener* listener);
    // The field's controls are freed (at once, or once the action under
    // way has ended).
    void detach(int16_t entry);

    void setRelated(int16_t entry, std::optional<size_t> field);
    void setPickList(int16_t entry, engine::PickList pickList);
    // The field's options from the next input on.
    void setOptions(int16_t entry, uint32_t fieldOptions, uint32_t libraryOptions);
    KeyedFile* file(int16_t entry);
    FileKey* key(int16_t entry);
    BoundValue* related(int16_t entry);  // null without a related field
    // The entry's own variable (the line edit's value, whatever the file holds).
    BoundValue* entryValue(int16_t entry);

    // The application gives the entry a value: the entry's variable takes
    // it, the file's buffer the record whose key it is (none when no key
    // is), the related field that record's value (blank without one). A
    // focused entry shows it with the cursor after it and the library
    // starts its typing over, as when the focus comes to the entry.
    void setValue(int16_t entry, const std::string& bytes);
    // The record the entry stands on: the file's current record when the
    // entry shows its key, else 0.
    uint32_t recordOf(int16_t entry);

    // Performs the inputs as a person's (each one's actions as `run`
    // performs a scenario's), then lets every field redraw. Returns why it
    // stopped early, empty when it did not.
    std::wstring take(const std::vector<engine::UserInput>& inputs);
    // The runtime's focus moves to the control (0: off every field), as the
    // application's focus moved.
    void focusMovedTo(int16_t control);
    bool performing() const { return performing_; }
    // What the library logged during the last input.
    const std::vector<standin::LogEntry>& lastLog() const { return lastLog_; }
    // The library's typing state, as `show state` prints it.
    std::string stateText() const;

  private:
    HostedForm();
    struct Slot;
    // The slot of an entry or its button; null for any other control, and
    // for a slot not in use unless `inUseOnly` is false.
    Slot* slotOf(int16_t control, bool inUseOnly = true);
    void wire(Slot& slot);
    void release(Slot& slot);
    engine::Performed perform(const engine::Input& action);
    void afterAction();
    void refreshAll();

    std::vector<std::unique_ptr<Slot>> slots_;
    std::unique_ptr<BoundValue> parking_;  // control 1's variable, and a freed entry's
    std::vector<int16_t> pendingRelease_;
    std::vector<standin::LogEntry> lastLog_;
    bool performing_ = false;
};

}  // namespace lookupfield::qt::detail
