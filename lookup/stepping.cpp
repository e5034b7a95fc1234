// Record stepping: Up and Down replace the entry's value with the key of the
// previous or next record. By default the step moves on from the record the
// file stands on, found again by its position; under StepByKeyValue, or when
// there is no position, it raises or lowers the last character of the key.
#include <cstring>

#include "lookup/lookup_field.h"
#include "lookup/text_slice.h"

namespace lookup {

namespace {

bool stepsByValueOnly(const LookupContext& context) { return (context.options() & kStepByKeyValue) != 0; }

void savePosition(LookupContext& context) {
    char position[kTextLength];
    const uint32_t length = ClaFilePosition(context.args.lookupFile, position, kTextLength);
    context.savedPosition.assign(position, length < kTextLength ? length : kTextLength);
}

// Re-reads the record the file stood on, when the step may go by position.
bool regetSavedPosition(const LookupState& state, LookupContext& context) {
    if (isBlank(context.savedPosition.bytes, kTextLength) || state.positioned != 1 || stepsByValueOnly(context)) {
        return false;
    }
    ClaFileReget(context.args.lookupFile, context.savedPosition.bytes, kTextLength);
    return true;
}

// Replaces the last character of the key field with the one `delta` above
// it. A key whose text is longer than the 256 characters a slice reaches
// has no last character to change and is left as it is.
void shiftLastCharacter(BoundValue* keyField, int delta) {
    char text[kSliceLength];
    const uint32_t full = readText(keyField, text, kSliceLength);
    if (full == 0 || full > kSliceLength) return;
    const unsigned char last = static_cast<unsigned char>(text[full - 1]);
    text[full - 1] = static_cast<char>(last + delta);
    ClaUfoAssignText(keyField, text, full);
}

// What a step ends with: the record read, or a blank entry past either end.
void showStep(LookupState& state, LookupContext& context) {
    const LookupFieldArgs& args = context.args;
    if (ClaErrCode() != 0) {
        if (args.entryValue) ClaClearUfo(args.entryValue, 0);
        ClaClearUfo(args.keyField, 0);
        if (context.hasRelated()) ClaClearUfo(args.relatedTarget, 0);
    } else if (context.hasRelated()) {
        ClaUfoAssign(args.relatedTarget, args.relatedSource);
    }
    showKeyInEntry(state, context);
    setSelectionStart(1);
}

}  // namespace

void stepForward(LookupState& state, LookupContext& context) {
    const LookupFieldArgs& args = context.args;
    state.typedBlanks = 0;
    if (args.entryValue) ClaUfoAssign(args.keyField, args.entryValue);
    if (ClaUfoHasValue(args.keyField)) {
        prepareStepForward(state, context);
    } else {
        ClaClearUfo(args.keyField, -1);
        reopenAndPosition(state, context);
    }
    ClaFileNext(args.lookupFile);
    showStep(state, context);
}

void stepBack(LookupState& state, LookupContext& context) {
    const LookupFieldArgs& args = context.args;
    state.typedBlanks = 0;
    if (ClaUfoHasValue(args.keyField)) {
        prepareStepBack(state, context);
    } else {
        ClaClearUfo(args.keyField, 1);
        reopenAndPosition(state, context);
    }
    ClaFilePrev(args.lookupFile);
    showStep(state, context);
}

void prepareStepForward(LookupState& state, LookupContext& context) {
    const LookupFieldArgs& args = context.args;
    if (state.positioned == 0 && !stepsByValueOnly(context)) {
        // Find the record that stands for the entry's value: the first one
        // with that key, so that duplicates are walked from their start.
        if (args.entryValue) ClaUfoAssign(args.keyField, args.entryValue);
        reopenAndPosition(state, context);
        ClaFileNext(args.lookupFile);
        readText(args.keyField, context.stepScratch);
        ClaFileNext(args.lookupFile);
        char key[kSliceLength];
        const uint32_t full = readText(args.keyField, key, kSliceLength);
        const bool sameKey = ClaUfoClippedLength(args.keyField) <= kTextLength &&
                             textsEqual(key, full < kTextLength ? full : kTextLength,
                                        context.stepScratch.bytes, kTextLength);
        ClaFilePrev(args.lookupFile);
        if (sameKey) ClaFilePrev(args.lookupFile);
    }
    savePosition(context);
    if (regetSavedPosition(state, context)) return;

    const uint32_t full = textLength(args.keyField);
    if (!textSlice(args.keyField, full, 0).isChar(0xFF)) shiftLastCharacter(args.keyField, +1);
    reopenAndPosition(state, context);
}

void prepareStepBack(LookupState& state, LookupContext& context) {
    const LookupFieldArgs& args = context.args;
    if (args.entryValue) ClaUfoAssign(args.keyField, args.entryValue);
    if (state.positioned == 0 && !stepsByValueOnly(context)) {
        reopenAndPosition(state, context);
        ClaFileNext(args.lookupFile);
    }
    savePosition(context);
    if (regetSavedPosition(state, context)) return;

    const uint32_t full = textLength(args.keyField);
    if (textSlice(args.keyField, full, 0).isChar(0x00)) {
        reopenAndPosition(state, context);
        ClaFilePrev(args.lookupFile);
        return;
    }
    shiftLastCharacter(args.keyField, -1);
    reopenAndPosition(state, context);
}

}  // namespace lookup
