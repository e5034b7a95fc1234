// The lookup entry's event handler: keeps the shared typing state, sends the
// key to the routine that handles it, then selects the completed tail.
#include "lookup/lookup_field.h"

#include <cstring>

namespace lookup {

using namespace hostcodes;

namespace {

constexpr uint32_t kPropertyTextCapacity = 64;

int64_t readProperty(int32_t property) {
    char text[kPropertyTextCapacity];
    const uint32_t length = ClaGetPropS(ClaField(), property, text, kPropertyTextCapacity);
    // Longer than any number a control keeps: not a number we can read.
    if (length > kPropertyTextCapacity) return 0;
    return parseDecimalInteger(text, length);
}

void writeProperty(int32_t property, int64_t value) {
    char text[24];
    const size_t length = formatDecimal(value, text);
    ClaSetPropS(ClaField(), property, text, static_cast<uint32_t>(length));
}

size_t clippedTypedLength(const LookupContext& context) {
    return clippedLength(context.typedText.bytes, kTextLength);
}

// Events 2 and 15: a key in the entry.
void handleKey(LookupState& state, LookupContext& context) {
    context.stopCompleting = 0;
    ClaUpdate(ClaField());
    readText(context.entryVariable(), context.typedText);

    // The cursor stands inside the text (or among the typed blanks): note
    // how many blanks lie between the text and the cursor.
    const int64_t start = selectionStart();
    context.selectionAtStart = start;
    const int64_t length = static_cast<int64_t>(clippedTypedLength(context));
    if (start <= length + state.typedBlanks) {
        context.cursorInside = 1;
        // Only the low 8 bits are kept: take the difference modulo 2^64, so
        // that a start near the lowest 64-bit value cannot overflow.
        state.typedBlanks = static_cast<uint8_t>(static_cast<uint64_t>(start) - static_cast<uint64_t>(length));
    }

    if (dispatchKey(state, context) == AfterKey::EndCall) return;
    updateSelection(state, context);
}

}  // namespace

int64_t selectionStart() { return readProperty(kPropSelStart); }

bool runtimeTextsAreUtf8() {
    char text[kPropertyTextCapacity];
    const uint32_t length = ClaGetPropS(ClaField(), kPropCharset, text, kPropertyTextCapacity);
    static constexpr char kUtf8[] = "utf-8";
    return length == sizeof kUtf8 - 1 && std::memcmp(text, kUtf8, length) == 0;
}
void setSelectionStart(int64_t position) { writeProperty(kPropSelStart, position); }
void setSelectionEnd(int64_t position) { writeProperty(kPropSelEnd, position); }

void changeEntryTo(LookupState& state, const BoundValue* value) {
    // The largest text a host variable holds; the control only shows it
    // clipped, so only the clipped bytes are copied.
    static constexpr uint32_t kLongestText = 65535;
    uint32_t length = ClaUfoClippedLength(value);
    if (length > kLongestText) length = kLongestText;
    std::vector<char>& text = state.entryText;
    if (text.size() <= length) text.resize(length + 1u);
    ClaUfoText(value, text.data(), length);
    ClaChange(ClaField(), text.data(), length);
}

void showKeyInEntry(LookupState& state, const LookupContext& context) {
    if (context.args.entryValue) ClaUfoAssign(context.args.entryValue, context.args.keyField);
    changeEntryTo(state, context.entryVariable());
}

void openList(const LookupContext& context) {
    if (context.args.buttonControl) {
        ClaPost(kEventAccepted, *context.args.buttonControl);
    } else {
        ClaPressKey(kKeyAltDown);
    }
}

void lookupField(LookupState& state, const LookupFieldArgs& args) {
    // The key field, the file and its key are what the field is made of;
    // without them there is nothing to look up.
    if (!args.keyField || !args.lookupFile || !args.lookupKey) return;

    LookupContext context;
    context.args = args;
    switch (ClaEvent()) {
        case kEventSelected:
            state.atEnd = 0;
            state.positioned = 0;
            state.typedBlanks = 0;
            break;
        case kEventNewSelection:
        case kEventAlertKey:
            handleKey(state, context);
            break;
        default:
            break;
    }
    // The file text is borrowed from the host for this call: nothing to release.
}

AfterKey dispatchKey(LookupState& state, LookupContext& context) {
    switch (ClaKeyCode()) {
        case kKeyHome:
            state.atEnd = 0;
            state.typedBlanks = 0;
            return AfterKey::EndCall;
        case kKeyLeft:
            state.atEnd = 0;
            if (state.typedBlanks != 0) --state.typedBlanks;
            return AfterKey::EndCall;
        case kKeyEnd:
            state.atEnd = 1;
            return AfterKey::EndCall;
        case kKeyRight: {
            const int64_t end = static_cast<int64_t>(clippedTypedLength(context)) + 1 + state.typedBlanks;
            state.atEnd = selectionStart() == end ? 1 : 0;
            return AfterKey::EndCall;
        }
        case kKeyUp:
            stepBack(state, context);
            return AfterKey::UpdateSelection;
        case kKeyDown:
            stepForward(state, context);
            return AfterKey::UpdateSelection;
        case kKeyDoubleClick:
            openList(context);
            return AfterKey::UpdateSelection;
        case kKeyLeftClick:
            state.typedBlanks = 0;
            return AfterKey::UpdateSelection;
        default:
            typeAhead(state, context);
            return AfterKey::UpdateSelection;
    }
}

void updateSelection(LookupState& state, LookupContext& context) {
    const LookupFieldArgs& args = context.args;
    if (context.stopCompleting == 0) {
        const int64_t length = ClaUfoClippedLength(context.entryVariable());
        const int64_t end = length + state.typedBlanks;
        setSelectionEnd(end);
        state.atEnd = selectionStart() == end + 1 ? 1 : 0;
        return;
    }
    // Free text that matched nothing: no tail is selected, but whether the
    // cursor stands right after the typed text is noted as after a match, so
    // that the next Backspace takes the one character it deletes and no
    // other (nothing completed stands behind the cursor to take instead).
    const int64_t length = ClaUfoClippedLength(context.entryVariable());
    state.atEnd = selectionStart() == length + 1 + state.typedBlanks ? 1 : 0;
    // The key field and the related value must not claim a record. Without
    // a variable of its own the entry shows the key field, which then holds
    // the typed text and stays.
    if (!context.strict()) {
        if (args.entryValue) ClaClearUfo(args.keyField, 0);
        if (args.relatedTarget) ClaClearUfo(args.relatedTarget, 0);
    }
}

}  // namespace lookup
