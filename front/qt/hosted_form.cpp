#include "front/qt/hosted_form.h"

#include <algorithm>
#include <deque>
#include <limits>

#include "exports/lookup.h"
#include "exports/process_state.h"
#include "engine/perform.h"
#include "engine/show_output.h"
#include "host/host_codes.h"
#include "standin/values/charset.h"
#include "standin/window/host_model.h"

namespace lookupfield::qt::detail {
namespace {

constexpr int16_t kParkingControl = 1;
// Entries have even numbers and their buttons the odd ones after them: the first slot has 2 and 3,
// the fourth 8 and 9.
constexpr int16_t kFirstField = 2;

// The button follows its entry: HideLookupButton treats entry and entry+1
// as the field's focus.
constexpr uint8_t kButtonFollowsEntry = 1;

// How the library opens a lookup file, for the reads of a value set from outside.
constexpr uint32_t kOpenReadWriteDenyNone = 0x22;

}  // namespace

struct HostedForm::Slot {
    int16_t entry = 0;
    bool inUse = false;
    FieldSetup setup;
    FieldListener* listener = nullptr;
    std::optional<size_t> relatedField;
    std::unique_ptr<BoundValue> related;     // the related field's copy, shown beside
    std::unique_ptr<BoundValue> entryValue;  // the entry's own variable, as wide as the key
    BoundValue request = BoundValue::makeLong();
    BoundValue response = BoundValue::makeLong();
    engine::PickList pickList;
    std::deque<engine::SelectAnswer> noAnswers;  // a person answers, never a queue
    engine::UnansweredPick noWatch;
};

HostedForm& HostedForm::instance() {
    static HostedForm form;
    return form;
}

// Host and library state are cleared before the first control is added. The parking control then
// holds the focus whenever no field does.
HostedForm::HostedForm() : parking_(std::make_unique<BoundValue>(BoundValue::makeString(1))) {
    standin::resetHost();
    lookup::processLookupState() = lookup::LookupState{};
    standin::host().addEntry(kParkingControl, parking_.get());
    standin::host().moveFocus(kParkingControl);
}

HostedForm::Slot* HostedForm::slotOf(int16_t control, bool inUseOnly) {
    // Entries and their buttons come in pairs from kFirstField on.
    if (control < kFirstField) return nullptr;
    const auto index = static_cast<size_t>((control - kFirstField) / 2);
    if (index >= slots_.size()) return nullptr;
    Slot* found = slots_[index].get();
    return found->inUse || !inUseOnly ? found : nullptr;
}

// Gives the new field's entry number, or 0 when the control numbers have run out.
int16_t HostedForm::attach(FieldSetup setup, FieldListener* listener) {
    auto freeSlot = std::find_if(slots_.begin(), slots_.end(), [this](const auto& s) {
        // A slot waiting for its release is not free yet: that release would wipe the field just
        // put into it.
        return !s->inUse && std::find(pendingRelease_.begin(), pendingRelease_.end(), s->entry) == pendingRelease_.end();
    });
    Slot* slot = nullptr;
    standin::Host& host = standin::host();
    if (freeSlot != slots_.end()) {
        slot = freeSlot->get();
    } else {
        const long number = kFirstField + 2 * static_cast<long>(slots_.size());
        // The button needs the number after the entry's, so that one has to fit as well.
        if (number + 1 > std::numeric_limits<int16_t>::max()) return 0;
        slots_.push_back(std::make_unique<Slot>());
        slot = slots_.back().get();
        slot->entry = static_cast<int16_t>(number);
        host.addEntry(slot->entry, parking_.get());
        host.addButton(static_cast<int16_t>(slot->entry + 1));
    }
    slot->inUse = true;
    slot->setup = std::move(setup);
    slot->listener = listener;
    slot->relatedField.reset();
    slot->related.reset();
    slot->pickList = {};
    wire(*slot);
    afterAction();
    return slot->entry;
}

void HostedForm::wire(Slot& slot) {
    standin::Host& host = standin::host();
    standin::Control& entry = *host.control(slot.entry);
    standin::Control& button = *host.control(static_cast<int16_t>(slot.entry + 1));
    KeyedFile& file = *slot.setup.file;
    BoundValue* keyField = &file.field(slot.setup.key->field);
    slot.entryValue = std::make_unique<BoundValue>(*keyField);
    slot.entryValue->clear(0);
    BoundValue* entryValue = slot.entryValue.get();
    entry.variable = entryValue;
    entry.screen.clear();
    entry.selStart = 1;
    entry.selEnd = 0;
    entry.visible = entry.enabled = true;
    button.visible = button.enabled = true;
    button.hotKey = 0;
    Slot* s = &slot;
    // The entry has a variable of its own, so that what the person types
    // stays theirs whatever the file's buffer holds (a free field's text,
    // a refused key's); the related field's value goes into another.
    entry.onEvent = [s, keyField, entryValue](int32_t, int32_t) {
        BoundValue* relatedSource = s->relatedField ? &s->setup.file->field(*s->relatedField) : nullptr;
        const int16_t buttonControl = static_cast<int16_t>(s->entry + 1);
        InitLookup(s->setup.libraryOptions);
        LOOKUPFIELD(entryValue, keyField, relatedSource, s->setup.file.get(), s->setup.key, s->related.get(), nullptr,
                    0, &s->setup.fieldOptions, &buttonControl);
    };
    button.onAccept = [this, s, keyField, entryValue] {
        engine::SelectContext context{s->setup.file.get(), &s->request, &s->response, &s->noAnswers, &s->pickList,
                                   s->setup.key, s->entry, &s->noWatch};
        BoundValue* relatedSource = s->relatedField ? &s->setup.file->field(*s->relatedField) : nullptr;
        const int16_t entryControl = s->entry;
        InitLookup(s->setup.libraryOptions);
        {
            engine::SelectContextScope scope(context);
            // The person may take their time: no file holds a database meanwhile.
            for (const auto& other : slots_) {
                if (other->inUse) other->setup.file->idle();
            }
            // The button takes the chosen key over into the entry; the
            // related value follows it here, as the host's own procedure.
            LookupButton(keyField, entryValue, s->setup.file.get(), &engine::runSelectProcedure, &s->request,
                         &s->response, &entryControl);
        }
        if (s->response.real() == 1 && relatedSource != nullptr && s->related) s->related->assign(*relatedSource);
        if (s->listener != nullptr) s->listener->picked(s->response.real() == 1);
    };
}

void HostedForm::detach(int16_t entry) {
    Slot* found = slotOf(entry);
    if (found == nullptr) return;
    found->listener = nullptr;
    if (performing_) {
        // The action under way may still use the field's file and values.
        pendingRelease_.push_back(entry);
        found->inUse = false;
        return;
    }
    release(*found);
}

void HostedForm::release(Slot& slot) {
    standin::Host& host = standin::host();
    slot.inUse = false;
    if (host.focus() == slot.entry || host.focus() == slot.entry + 1) {
        host.moveFocus(kParkingControl);
        try {
            host.settle();
        } catch (const standin::QueueDidNotSettle&) {
        }
    }
    for (int16_t number : {slot.entry, static_cast<int16_t>(slot.entry + 1)}) {
        standin::Control& control = *host.control(number);
        control.onEvent = {};
        control.onAccept = {};
        control.visible = control.enabled = false;
        control.hotKey = 0;
        if (control.kind == standin::ControlKind::Entry) {
            control.variable = parking_.get();
            control.screen.clear();
            control.selStart = 1;
            control.selEnd = 0;
        }
    }
    slot.related.reset();
    slot.entryValue.reset();
    slot.pickList = {};
    slot.setup = FieldSetup{};
}

void HostedForm::setRelated(int16_t entry, std::optional<size_t> field) {
    Slot* found = slotOf(entry);
    if (found == nullptr) return;
    found->relatedField = field;
    found->related = field ? std::make_unique<BoundValue>(found->setup.file->field(*field)) : nullptr;
    if (found->related) found->related->assignText("");
}

void HostedForm::setPickList(int16_t entry, engine::PickList pickList) {
    if (Slot* found = slotOf(entry)) found->pickList = std::move(pickList);
}

void HostedForm::setOptions(int16_t entry, uint32_t fieldOptions, uint32_t libraryOptions) {
    Slot* found = slotOf(entry);
    if (found == nullptr) return;
    found->setup.fieldOptions = fieldOptions;
    found->setup.libraryOptions = libraryOptions;
    if (!performing_) {
        afterAction();  // the button follows its new mode at once
        refreshAll();
    }
}

KeyedFile* HostedForm::file(int16_t entry) {
    Slot* found = slotOf(entry);
    return found ? found->setup.file.get() : nullptr;
}

FileKey* HostedForm::key(int16_t entry) {
    Slot* found = slotOf(entry);
    return found ? found->setup.key : nullptr;
}

BoundValue* HostedForm::related(int16_t entry) {
    Slot* found = slotOf(entry);
    return found ? found->related.get() : nullptr;
}

BoundValue* HostedForm::entryValue(int16_t entry) {
    Slot* found = slotOf(entry);
    return found ? found->entryValue.get() : nullptr;
}

void HostedForm::setValue(int16_t entry, const std::string& bytes) {
    Slot* s = slotOf(entry);
    if (s == nullptr || performing_) return;
    KeyedFile& file = *s->setup.file;
    FileKey* key = s->setup.key;
    BoundValue& keyField = file.field(key->field);
    s->entryValue->assignText(bytes);
    // The record whose key the value is: the first at or after it, when its
    // key is the value (letter case as the key sees it).
    const std::string wanted(standin::clipped(s->entryValue->text()));
    bool found = false;
    file.clearBuffer();
    if (!wanted.empty()) {
        keyField.assignText(wanted);
        file.close();
        if (file.open(kOpenReadWriteDenyNone) == 0 && file.setKey(key) == 0 && file.next() == 0) {
            const std::string got(standin::clipped(keyField.text()));
            found = key->nocase ? standin::upperText(got) == standin::upperText(wanted) : got == wanted;
        }
        if (!found) file.clearBuffer();
    }
    if (s->related) {
        if (found && s->relatedField) {
            s->related->assign(file.field(*s->relatedField));
        } else {
            s->related->clear(0);
        }
    }
    standin::Host& host = standin::host();
    standin::Control& control = *host.control(entry);
    if (host.focus() == entry) {
        const std::string shown(standin::clipped(s->entryValue->text()));
        host.setScreen(entry, shown, static_cast<int64_t>(shown.size()) + 1, 0);
        // The file was read anew: the library's typing starts over.
        performing_ = true;
        host.callHandler(entry, hostcodes::kEventSelected, 0);
        performing_ = false;
        host.log.clear();
    } else {
        control.screen.clear();
        host.display(entry);
    }
    afterAction();
    refreshAll();
}

uint32_t HostedForm::recordOf(int16_t entry) {
    Slot* s = slotOf(entry);
    if (s == nullptr) return 0;
    KeyedFile& file = *s->setup.file;
    if (file.currentRecord() == 0) return 0;
    const std::string shown(standin::clipped(s->entryValue->text()));
    const std::string key(standin::clipped(file.field(s->setup.key->field).text()));
    if (shown.empty()) return 0;
    const bool same = s->setup.key->nocase ? standin::upperText(shown) == standin::upperText(key) : shown == key;
    return same ? file.currentRecord() : 0;
}

engine::Performed HostedForm::perform(const engine::Input& action) {
    engine::perform(action, nullptr, [this] { afterAction(); });
    return engine::Performed::Done;
}

void HostedForm::afterAction() {
    // What a form's event loop does after every event: the buttons follow
    // the focus, entries without focus show their variables, and no file
    // holds its database while the form waits.
    for (const auto& s : slots_) {
        if (!s->inUse) continue;
        InitLookup(s->setup.libraryOptions);
        HideLookupButton(s->entry, static_cast<int16_t>(s->entry + 1), kButtonFollowsEntry);
    }
    standin::host().refreshUnfocused();
    for (const auto& s : slots_) {
        if (s->inUse) s->setup.file->idle();
    }
    // The library's settings are the focused field's between inputs.
    if (Slot* focused = slotOf(standin::host().focus())) InitLookup(focused->setup.libraryOptions);
}

std::wstring HostedForm::take(const std::vector<engine::UserInput>& inputs) {
    if (performing_) return L"Refused: the form is busy with the action before";
    std::wstring stopped;
    lastLog_.clear();
    performing_ = true;
    for (const engine::UserInput& input : inputs) {
        const engine::FormInput what =
            engine::formInputFor(input, standin::host().focus(), standin::host().controls());
        stopped = what.refusal.empty()
                      ? engine::performInput(what, [this](const engine::Input& action) { return perform(action); })
                      : what.refusal;
        if (!stopped.empty()) break;
    }
    performing_ = false;
    auto& log = standin::host().log;
    lastLog_.insert(lastLog_.end(), log.begin(), log.end());
    log.clear();
    for (int16_t entry : pendingRelease_) release(*slotOf(entry, false));
    pendingRelease_.clear();
    refreshAll();
    return stopped;
}

void HostedForm::focusMovedTo(int16_t control) {
    const int16_t target = control == 0 ? kParkingControl : control;
    if (standin::host().focus() == target || performing_) return;
    performing_ = true;
    try {
        perform(engine::input::Focus{target});
    } catch (const engine::RunError&) {
    }
    performing_ = false;
    standin::host().log.clear();
    refreshAll();
}

void HostedForm::refreshAll() {
    // A listener may detach a field (its window closed on a signal): walk by
    // number, not by a pointer that may go.
    for (size_t i = 0; i < slots_.size(); ++i) {
        // Slots are not erased, so this reference holds even if a listener attaches a field and
        // the list grows.
        Slot& s = *slots_[i];
        if (s.inUse && s.listener != nullptr) s.listener->refreshed();
    }
}

std::string HostedForm::stateText() const { return engine::lookupStateLine(); }

}  // namespace lookupfield::qt::detail
