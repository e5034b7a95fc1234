// Bytes become a form on the stand-in runtime (a keyed file of up to 50
// records with awkward keys, a lookup entry and a lookup button wired to the
// entry points with arguments given or omitted, random options) and a run
// of actions on it: typing, named keys, clicks, focus moves, accepted
// buttons, low-level handler calls with any event, key code and selection,
// HideLookupButton and InitLookup calls. After every action the invariants
// below must hold; a broken one traps.
//
// - The lookup file's records are as they were: the library only reads the
//   file and writes its record buffer.
// - The process's LookupState flags are 0 or 1 and its button mode 0, 1 or 2.
// - No exception leaves an entry point (the runtime's own "queue did not
//   settle" is an ordinary outcome of a form that loops).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "exports/lookup.h"
#include "exports/process_state.h"
#include "standin/values/bound_value.h"
#include "standin/values/charset.h"
#include "standin/window/host_model.h"
#include "standin/keyed/keyed_file.h"

namespace {

// Reads the fuzz input front to back. Past the end byte() gives 0 rather than failing, so a value
// or form that is half built when the input runs out is still finished, with zeros for the rest.
class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
    uint32_t u32() { return static_cast<uint32_t>(u16()) | static_cast<uint32_t>(u16()) << 16; }
    uint64_t u64() { return static_cast<uint64_t>(u32()) | static_cast<uint64_t>(u32()) << 32; }
    bool flag() { return (byte() & 1) != 0; }
    // A bound of 0 gives 0 and takes no bytes, which avoids dividing by zero. Any other bound
    // takes two bytes, so results stay below 65536 whatever n is.
    size_t below(size_t n) { return n == 0 ? 0 : u16() % n; }
    // Bytes a key likes to trip over, and a few ordinary letters.
    char keyByte() {
        static constexpr char kBytes[] = {'\0', '\xFF', ' ', ' ', 'a', 'A', 'b', 'B', 'z', '\xE9', '\xC9', '0', '9'};
        const uint8_t b = byte();
        // Bytes below 200 pick from the 13 characters of the table, so 14 gives entry 1, '\xFF'.
        // Bytes from 200 up stand for themselves.
        return b < 200 ? kBytes[b % sizeof kBytes] : static_cast<char>(b);
    }
    std::string text(size_t longest) {
        // The length is drawn first, and the + 1 lets a text be exactly `longest` bytes long as
        // well as empty.
        std::string out(below(longest + 1), ' ');
        for (char& c : out) c = keyByte();
        return out;
    }
    // Mostly small numbers, now and then anything.
    int64_t number() {
        // Kind 0 gives any 64-bit value, kind 1 gives -255 to 0, and kinds 2 and 3 give 0 to 39.
        const uint8_t kind = byte() % 4;
        if (kind == 0) return static_cast<int64_t>(u64());
        if (kind == 1) return -static_cast<int64_t>(byte());
        return byte() % 40;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

BoundValue makeValue(Bytes& in) {
    const uint8_t kind = in.byte() % 8;
    if (kind == 0) return BoundValue::makeLong();
    if (kind == 1) return BoundValue::makeReal();
    // One kind in eight makes a string of 1 to 300 bytes, the others one of 1 to 24. The 1 + keeps
    // a string from having length 0.
    const uint32_t length = kind == 2 ? 1 + in.below(300) : 1 + in.below(24);
    return BoundValue::makeString(length);
}

// Text or a number goes in whatever the value's own type is, so a number may land in a string and
// text in a long or real. The text may also be longer than the string it is assigned to.
void assignAny(BoundValue& value, Bytes& in) {
    if (in.flag()) {
        value.assignText(in.text(40));
    } else {
        value.assignInteger(in.number());
    }
}

[[noreturn]] void fault() { __builtin_trap(); }

bool sameValue(const BoundValue& a, const BoundValue& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case standin::ValueType::String: return a.bytes == b.bytes;
        case standin::ValueType::Long: return a.longValue == b.longValue;
        // Comparing the bytes lets a NaN match its own copy, which == would not, and tells 0.0
        // from -0.0.
        case standin::ValueType::Real: return std::memcmp(&a.realValue, &b.realValue, sizeof a.realValue) == 0;
    }
    return false;
}

// What the select procedure does while a lookup button runs it.
struct Pick {
    KeyedFile* file = nullptr;
    BoundValue* response = nullptr;
    // Answers queued by act and used up one per call of selectProcedure: whether a record is
    // chosen, and the number of the record to read.
    std::deque<std::pair<bool, uint32_t>> answers;
};
// The procedure takes no arguments, so its data reaches it through this pointer, which the
// button's onAccept sets just before LookupButton and clears after it.
Pick* currentPick = nullptr;

void selectProcedure() {
    if (currentPick == nullptr) return;
    Pick& pick = *currentPick;
    bool choose = false;
    if (!pick.answers.empty()) {
        const auto [chosen, record] = pick.answers.front();
        pick.answers.pop_front();
        // The number comes from below(60) while the file holds at most 50 records, so the read may
        // ask for a record that is not there. The answer is given all the same.
        pick.file->readRecord(record);
        choose = chosen;
    }
    // With no answer queued the response is 2, as when the answer says nothing was chosen.
    pick.response->assignInteger(choose ? 1 : 2);
}

constexpr int16_t kLookupEntry = 1;
constexpr int16_t kLookupButton = 2;
constexpr int16_t kPlainEntry = 3;
constexpr int16_t kPlainButton = 4;

// One form with its file, values and arguments, all built from the bytes by the constructor; act
// then does one action at a time. The host's controls and pick_ keep pointers to the members, so a
// Run must stay in place as long as those controls are in use.
class Run {
  public:
    explicit Run(Bytes& in) : in_(in) {
        // The host and the lookup state outlive a single input, so both start afresh here.
        // Otherwise a fault could depend on earlier inputs and not repeat from its own bytes.
        standin::resetHost();
        lookup::processLookupState() = lookup::LookupState{};
        // Either character set, chosen before the file is made.
        utf8_ = in.flag();
        standin::setProcessCharset(utf8_ ? standin::Charset::Utf8 : standin::Charset::Windows1252);

        file_ = std::make_unique<KeyedFile>("names");
        const size_t fields = 1 + in.below(3);
        for (size_t i = 0; i < fields; ++i) file_->addField("f" + std::to_string(i), makeValue(in));
        key_ = file_->addKey("k0", in.below(fields), in.flag());
        const size_t records = in.below(51);
        for (size_t r = 0; r < records; ++r) {
            for (size_t i = 0; i < fields; ++i) assignAny(file_->field(i), in);
            file_->appendBuffer();
        }
        if (in.flag()) file_->clearBuffer();
        // The expected values are read back from the file rather than noted while filling, so
        // whatever assigning did to them is already in. They lie record by record: with 3 fields,
        // record 2 starts at index 3. check walks them in the same order.
        for (uint32_t r = 1; r <= file_->recordCount(); ++r) {
            for (size_t i = 0; i < fields; ++i) stored_.push_back(file_->recordValue(r, i));
        }

        entryValue_ = makeValue(in);
        relatedTarget_ = makeValue(in);
        request_ = makeValue(in);
        response_ = makeValue(in);
        plain_ = makeValue(in);

        // LOOKUPFIELD's arguments, each given or omitted.
        BoundValue* entryValue = in.flag() ? &entryValue_ : nullptr;
        // Left out for one byte value in sixteen, so most runs pass it. Once the input has run
        // out, byte() gives 0 and the argument is left out.
        BoundValue* keyField = in.byte() % 16 == 0 ? nullptr : &file_->field(key_->field);
        BoundValue* relatedSource = in.flag() ? &file_->field(in.below(fields)) : nullptr;
        BoundValue* relatedTarget = in.flag() ? &relatedTarget_ : nullptr;
        KeyedFile* lookupFile = in.byte() % 16 == 0 ? nullptr : file_.get();
        FileKey* lookupKey = in.byte() % 16 == 0 ? nullptr : key_;
        if (in.flag()) fileText_ = in.flag() ? std::string("names") : in.text(20);
        // An empty text may still be passed, as a pointer with length 0, which is a different case
        // from a null pointer.
        const bool hasFileText = !fileText_.empty() || in.flag();
        fieldOptions_ = in.flag() ? in.u32() : (in.flag() ? 0x200u : 0x1u);
        const bool hasOptions = in.flag();
        buttonControl_ = in.flag() ? kLookupButton : static_cast<int16_t>(in.u16());
        const bool hasButton = in.flag();

        standin::Host& host = standin::host();
        // The entry needs a value to show even when LOOKUPFIELD gets none, so it falls back to the
        // key field and then to entryValue_.
        BoundValue* shown = entryValue ? entryValue : (keyField ? keyField : &entryValue_);
        standin::Control& entry = host.addEntry(kLookupEntry, shown);
        // The argument pointers are copied because the constructor's locals are gone when an event
        // fires. The text, options and button number are reached through `this`, so the addresses
        // passed on stay valid between events.
        entry.onEvent = [=, this](int32_t, int32_t) {
            LOOKUPFIELD(entryValue, keyField, relatedSource, lookupFile, lookupKey, relatedTarget,
                        hasFileText ? fileText_.data() : nullptr, static_cast<uint32_t>(fileText_.size()),
                        hasOptions ? &fieldOptions_ : nullptr, hasButton ? &buttonControl_ : nullptr);
        };

        // LookupButton's arguments.
        BoundValue* source = in.flag() ? &file_->field(in.below(fields)) : nullptr;
        // When given, the target is the very value the lookup entry shows.
        BoundValue* target = in.flag() ? shown : nullptr;
        KeyedFile* selectFile = in.byte() % 8 == 0 ? nullptr : file_.get();
        void (*procedure)() = in.byte() % 8 == 0 ? nullptr : &selectProcedure;
        BoundValue* requestVar = in.byte() % 8 == 0 ? nullptr : &request_;
        BoundValue* responseVar = in.byte() % 8 == 0 ? nullptr : &response_;
        entryControl_ = in.flag() ? kLookupEntry : static_cast<int16_t>(in.u16());
        const bool hasEntryControl = in.flag();
        // These are set even when LookupButton is given a null file or response, so
        // selectProcedure has real objects to work on in either case.
        pick_.file = file_.get();
        pick_.response = &response_;
        standin::Control& button = host.addButton(kLookupButton);
        button.onAccept = [=, this]() {
            currentPick = &pick_;
            LookupButton(source, target, selectFile, procedure, requestVar, responseVar,
                         hasEntryControl ? &entryControl_ : nullptr);
            currentPick = nullptr;
        };
        host.addEntry(kPlainEntry, &plain_);
        host.addButton(kPlainButton);

        hideEntry_ = in.flag() ? kLookupEntry : static_cast<int16_t>(in.u16());
        hideButton_ = in.flag() ? kLookupButton : static_cast<int16_t>(in.u16());
        hideFollows_ = in.byte();
        hideAfterEachAction_ = in.flag();
        InitLookup(in.flag() ? in.u32() : (in.byte() & 0x1FE));
        // Checks the state InitLookup leaves before the first action, so a fault in it is not put
        // down to that action.
        check();
    }

    // Does one action chosen by a byte, then lets the host settle, makes the optional hide call,
    // refreshes and checks. The checks therefore see the state after the queued events have had
    // their effect, not halfway through.
    void act() {
        standin::Host& host = standin::host();
        switch (in_.byte() % 14) {
            case 0:
            case 1:
                if (utf8_ && in_.byte() % 3 == 0) {
                    // A character of several bytes, or the start of one alone.
                    static constexpr const char* kCharacters[] = {"\xc5\x82", "\xc3\xb3", "\xe2\x82\xac",
                                                                  "\xf0\x90\x90\xa8", "\xe5\x8c\x97", "\xc5"};
                    host.typeCharacter(kCharacters[in_.byte() % std::size(kCharacters)]);
                } else {
                    host.typeByte(static_cast<uint8_t>(in_.keyByte()));
                }
                break;
            case 2:
            case 3:
                host.pressKey(static_cast<standin::NamedKey>(in_.below(11)));
                break;
            case 4:
                host.click(in_.number(), in_.flag());
                break;
            case 5:
                // Numbers 0 to 5 go beyond the four controls, 1 to 4, so focus is also asked for
                // where there is no control.
                host.moveFocus(static_cast<int16_t>(in_.below(6)));
                break;
            case 6:
                host.acceptButton(in_.flag() ? kLookupButton : kPlainButton);
                break;
            case 7: {
                // A low-level call: any screen, selection, event and key code.
                const int16_t control = host.focus();
                // Each of these changes is optional, so the handler meets the real screen and
                // selection, invented ones, or a mix. The numbers may be negative or far past the
                // end of the text.
                if (in_.flag()) host.setScreen(control, in_.text(30), in_.number(), in_.number());
                if (in_.flag()) host.setProperty(control, hostcodes::kPropSelStart, in_.number());
                if (in_.flag()) host.setProperty(control, hostcodes::kPropSelEnd, in_.number());
                const int32_t event = in_.flag() ? static_cast<int32_t>(in_.u32())
                                                 : std::array<int32_t, 4>{2, 15, 257, 1}[in_.byte() % 4];
                // Half the time any 32-bit code, otherwise one from 0 to 299.
                const int32_t key = in_.flag() ? static_cast<int32_t>(in_.u32()) : static_cast<int32_t>(in_.u16() % 300);
                host.callHandler(in_.flag() ? control : kLookupEntry, event, key);
                break;
            }
            case 8:
                HideLookupButton(static_cast<int16_t>(in_.u16()), static_cast<int16_t>(in_.u16()), in_.byte());
                break;
            case 9:
                InitLookup(in_.u32());
                break;
            case 10:
                // Nothing happens at once: the answer waits until an accepted lookup button runs
                // selectProcedure.
                pick_.answers.emplace_back(in_.flag(), static_cast<uint32_t>(in_.below(60)));
                break;
            case 11:
                // Changes a value directly, without any input to the form, as a program's own code
                // might.
                assignAny(in_.flag() ? entryValue_ : relatedTarget_, in_);
                break;
            case 12:
                host.pressKey(in_.flag() ? standin::NamedKey::Down : standin::NamedKey::Up);
                break;
            default:
                request_.assignInteger(in_.number());
                break;
        }
        // Only an unsettled queue is let pass here. Another exception goes on to
        // LLVMFuzzerTestOneInput, where it traps.
        try {
            host.settle();
        } catch (const standin::QueueDidNotSettle&) {
        }
        // Uses the arguments drawn once by the constructor, so the same call repeats through the
        // whole run, unlike the random one in act.
        if (hideAfterEachAction_) HideLookupButton(hideEntry_, hideButton_, hideFollows_);
        host.refreshUnfocused();
        check();
    }

  private:
    void check() const {
        const lookup::LookupState& state = lookup::processLookupState();
        if (state.positioned > 1 || state.atEnd > 1 || state.openOnMiss > 1 || state.beepOnMiss > 1) fault();
        if (state.buttonMode > 2) fault();
        // The count must match before the values are compared: it makes the loops below take
        // exactly stored_.size() steps, so the index cannot run past the end.
        if (file_->recordCount() * file_->fieldCount() != stored_.size()) fault();
        size_t i = 0;
        for (uint32_t r = 1; r <= file_->recordCount(); ++r) {
            for (size_t f = 0; f < file_->fieldCount(); ++f) {
                if (!sameValue(file_->recordValue(r, f), stored_[i++])) fault();
            }
        }
    }

    Bytes& in_;
    bool utf8_ = false;
    std::unique_ptr<KeyedFile> file_;
    FileKey* key_ = nullptr;
    // The records as they were before the form was built; nothing changes them after the
    // constructor.
    std::vector<BoundValue> stored_;
    BoundValue entryValue_, relatedTarget_, request_, response_, plain_;
    std::string fileText_;
    uint32_t fieldOptions_ = 0;
    int16_t buttonControl_ = 0;
    int16_t entryControl_ = 0;
    int16_t hideEntry_ = 0, hideButton_ = 0;
    uint8_t hideFollows_ = 0;
    bool hideAfterEachAction_ = false;
    Pick pick_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    try {
        Run run(in);
        // Stops after 200 actions or when the bytes are used up. An action that runs out midway
        // still completes on zeros.
        for (int actions = 0; actions < 200 && !in.empty(); ++actions) run.act();
        standin::resetHost();  // the host's controls point into the run
    } catch (...) {
        fault();  // nothing may escape an entry point or the runtime's input
    }
    return 0;
}
