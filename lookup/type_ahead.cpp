// The type-ahead search: adjusts the typed text for the editing keys, reads
// the first record of the key at or after it, and completes the entry with
// that record's key, or treats the key as a miss.
#include <algorithm>
#include <cstring>

#include "lookup/lookup_field.h"
#include "lookup/text_slice.h"

namespace lookup {

using namespace hostcodes;

namespace {

// Upper-cases a copy of `length` bytes the host's way.
void upperCopy(const char* from, size_t length, char* to) {
    std::memcpy(to, from, length);
    ClaUpper(to, static_cast<uint32_t>(length));
}

// Does the found key begin with the first `count` typed characters, letter
// case ignored?
bool keyBeginsWithTyped(const LookupContext& context, int count) {
    const TextPiece found = textSlice(context.args.keyField, 1, count);
    char foundUpper[kSliceLength];
    char typedUpper[kTextLength];
    // The typed characters before the cursor: a cursor position is 8 bits,
    // so never more than the typed text holds.
    const size_t typed = count <= 0 ? 0 : std::min(static_cast<size_t>(count), sizeof typedUpper);
    const size_t foundLength = std::min<size_t>(found.length, sizeof foundUpper);
    upperCopy(found.bytes, foundLength, foundUpper);
    upperCopy(context.typedText.bytes, typed, typedUpper);
    return textsEqual(foundUpper, foundLength, typedUpper, typed);
}

// The bytes of the character that ends just before the cursor: one, unless
// the runtime keeps UTF-8, where a character is its lead byte and the
// continuation bytes it announces. Whatever the bytes there, it never
// reaches before the start of the text.
uint8_t lastCharacterLength(const LookupContext& context) {
    const int end = context.cursorPos - 1;  // the bytes before the cursor
    if (end <= 1 || !runtimeTextsAreUtf8()) return 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(context.typedText.bytes);
    int start = end - 1;
    while (start > 0 && end - start < 4 && (bytes[start] & 0xC0) == 0x80) --start;
    const int length = end - start;
    const unsigned char lead = bytes[start];
    const int announced = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
    return static_cast<uint8_t>(announced == length ? length : 1);
}

// Moves the cursor back over the last character before it.
void moveBackOneCharacter(LookupContext& context) {
    context.cursorPos = static_cast<uint8_t>(context.cursorPos - lastCharacterLength(context));
}

// Editing keys change the typed text and the typed blanks before the search.
void applyEditingKey(LookupState& state, LookupContext& context) {
    switch (ClaKeyCode()) {
        case kKeyBackspace:
            if (state.typedBlanks != 0) --state.typedBlanks;
            if (state.atEnd == 0) moveBackOneCharacter(context);
            if (context.cursorPos > 1) context.typedText.cut(context.cursorPos - 1u);
            break;
        case kKeyDelete:
            if (context.cursorInside == 1) {
                context.typedText.cut(context.cursorPos - 1u);
                const size_t length = clippedLength(context.typedText.bytes, kTextLength);
                state.typedBlanks = static_cast<uint8_t>(context.cursorPos - 1 - static_cast<int>(length));
            }
            break;
        case kKeySpace:
            ++state.typedBlanks;
            if (!context.strict()) context.stopCompleting = 1;
            break;
        default:
            break;
    }
}

// Puts the start value of the read into the key field and positions the file.
// True when the start value is the typed text followed by chr(0), which the
// key field then holds until a read replaces it.
bool positionAtTypedText(LookupState& state, LookupContext& context) {
    BoundValue* keyField = context.args.keyField;
    char head[kSliceLength];
    const uint32_t full = ClaUfoText(keyField, head, kSliceLength);
    const TextPiece last = textSlice(keyField, full, 0);
    if (last.isChar(0)) {
        reopenAndPosition(state, context);
        ClaFilePrev(context.args.lookupFile);
        return false;
    }
    // The clipped text followed by chr(0): the lowest value that still
    // begins with the typed text. The key field was just given the typed
    // text, so its clipped text fits the first 256 characters.
    uint32_t length = full < kSliceLength ? full : kSliceLength;
    length = static_cast<uint32_t>(clippedLength(head, length));
    char start[kSliceLength + 1];
    std::memcpy(start, head, length);
    start[length] = '\0';
    ClaUfoAssignText(keyField, start, length + 1);
    reopenAndPosition(state, context);
    return true;
}

// Steps 4 to 7: the typed text before the cursor into the key field (and the
// entry's variable), the read of the first record at or after it, and the
// test whether that record's key begins with it.
struct SearchOutcome {
    bool match = false;
    bool readFailed = false;
    bool startValueHasNul = false;
};

SearchOutcome searchTypedText(LookupState& state, LookupContext& context) {
    const LookupFieldArgs& args = context.args;
    ClaUfoAssignText(args.keyField, context.typedText.bytes, kTextLength);
    if (args.entryValue) ClaUfoAssign(args.entryValue, args.keyField);

    SearchOutcome outcome;
    outcome.startValueHasNul = positionAtTypedText(state, context);
    ClaFileNext(args.lookupFile);
    outcome.readFailed = ClaErrCode() != 0;

    const int typedCount = context.cursorPos - 1;
    if (!outcome.readFailed) {
        outcome.match = keyBeginsWithTyped(context, typedCount) ||
                        isBlank(context.typedText.bytes, static_cast<size_t>(typedCount));
    }
    return outcome;
}

// The key field without the chr(0) the start value ended in: what was typed.
void dropStartValueNul(const LookupContext& context) {
    BoundValue* keyField = context.args.keyField;
    char text[kSliceLength];
    const uint32_t full = ClaUfoText(keyField, text, kSliceLength);
    size_t length = clippedLength(text, full < kSliceLength ? full : kSliceLength);
    if (length > 0 && text[length - 1] == '\0') {
        ClaUfoAssignText(keyField, text, static_cast<uint32_t>(length - 1));
    }
}

void handleMiss(LookupState& state, LookupContext& context, const SearchOutcome& outcome) {
    const LookupFieldArgs& args = context.args;
    if (!context.strict()) {
        // Free entry: the entry keeps what was typed, and no record is
        // claimed for it (the selection update blanks the related value).
        context.stopCompleting = 1;
        if (args.entryValue) {
            ClaUfoAssign(args.keyField, args.entryValue);
        } else {
            ClaUfoAssignText(args.keyField, context.typedText.bytes, kTextLength);
        }
        return;
    }
    if (state.beepOnMiss) ClaBeep(state.missSound, kBeepStyle);
    if (state.openOnMiss) {
        // A failed read left the start value in the key field; the entry
        // shows what was typed, not the chr(0) the search put after it.
        if (outcome.readFailed && outcome.startValueHasNul) dropStartValueNul(context);
        openList(context);
        return;
    }
    // Reject the key: drop the character at the cursor and whatever follows.
    moveBackOneCharacter(context);
    if (context.cursorPos <= 1) {
        ClaClearUfo(args.keyField, 0);
        if (context.hasRelated()) ClaClearUfo(args.relatedSource, 0);
        return;
    }
    // The text before the rejected key led to a record before it: search it
    // again, so that the buffer, the key field and the related value stand on
    // that record rather than on whatever the failed search read.
    context.typedText.cut(context.cursorPos - 1u);
    if (searchTypedText(state, context).match) return;
    // It leads nowhere now (the file changed under the field): keep the text.
    ClaUfoAssignText(args.keyField, context.typedText.bytes, context.cursorPos - 1u);
}

void finish(LookupState& state, LookupContext& context) {
    const LookupFieldArgs& args = context.args;
    if (context.hasRelated()) ClaUfoAssign(args.relatedTarget, args.relatedSource);
    showKeyInEntry(state, context);
    setSelectionStart(context.cursorPos);
}

}  // namespace

void reopenAndPosition(LookupState& state, LookupContext& context) {
    KeyedFile* file = context.args.lookupFile;
    ClaFileClose(file);
    const size_t nameLength =
        context.args.fileText ? clippedLength(context.args.fileText, context.args.fileTextLength) : 0;
    ClaFileSetProperty(file, kPropFileName, context.args.fileText ? context.args.fileText : "",
                       static_cast<uint32_t>(nameLength));
    ClaFileSetKeyKey(context.args.lookupKey, context.args.lookupKey);
    ClaFileOpen(file, kOpenReadWriteDenyNone);
    state.positioned = 1;
}

void typeAhead(LookupState& state, LookupContext& context) {
    const LookupFieldArgs& args = context.args;
    context.cursorPos = static_cast<uint8_t>(context.selectionAtStart);
    if (context.cursorPos <= 1) {
        // Nothing before the cursor: the entry is emptied.
        ClaClearUfo(args.keyField, 0);
        if (context.hasRelated()) ClaClearUfo(args.relatedSource, 0);
        finish(state, context);
        return;
    }

    applyEditingKey(state, context);
    const SearchOutcome outcome = searchTypedText(state, context);
    // A blank typed into a free field ends the completion: what follows is
    // the person's own text, so even a record that begins with it does not
    // replace what they typed.
    const bool blankEndsCompletion = !context.strict() && context.stopCompleting == 1;
    if (!outcome.match || blankEndsCompletion) handleMiss(state, context, outcome);
    finish(state, context);
}

}  // namespace lookup
