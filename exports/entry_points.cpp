// The five exported entry points. Each builds its arguments, runs the routine
// on the process's LookupState, and lets nothing escape to the host.
#include "exports/lookup.h"

#include "button/lookup_button.h"
#include "exports/process_state.h"
#include "lookup/library_version.h"
#include "lookup/lookup_field.h"
#include "lookup/settings.h"

#define LOOKUP_EXPORT __attribute__((visibility("default")))

// The option bits a host reads in the public header are the library's own.
static_assert(LOOKUP_FREE_ENTRY == lookup::kFreeEntry && LOOKUP_STEP_BY_KEY_VALUE == lookup::kStepByKeyValue);
static_assert(LOOKUP_OPEN_ON_MISS == lookup::kOpenOnMiss && LOOKUP_BUTTON_HIDE == lookup::kButtonHide &&
              LOOKUP_BUTTON_ALWAYS_ON == lookup::kButtonAlwaysOn);
static_assert(LOOKUP_BEEP_DEFAULT == lookup::kBeepDefault && LOOKUP_BEEP_HAND == lookup::kBeepHand &&
              LOOKUP_BEEP_QUESTION == lookup::kBeepQuestion && LOOKUP_BEEP_EXCLAMATION == lookup::kBeepExclamation &&
              LOOKUP_BEEP_ASTERISK == lookup::kBeepAsterisk);

extern "C" {

LOOKUP_EXPORT void LOOKUPFIELD(BoundValue* entryValue, BoundValue* keyField, BoundValue* relatedSource,
                               KeyedFile* lookupFile, FileKey* lookupKey, BoundValue* relatedTarget,
                               const char* fileText, uint32_t fileTextLength, const uint32_t* fieldOptions,
                               const int16_t* buttonControl) {
    try {
        lookup::LookupFieldArgs args;
        args.entryValue = entryValue;
        args.keyField = keyField;
        args.relatedSource = relatedSource;
        args.lookupFile = lookupFile;
        args.lookupKey = lookupKey;
        args.relatedTarget = relatedTarget;
        args.fileText = fileText;
        args.fileTextLength = fileText ? fileTextLength : 0;
        args.fieldOptions = fieldOptions;
        args.buttonControl = buttonControl;
        lookup::lookupField(lookup::processLookupState(), args);
    } catch (...) {
        // Nothing may unwind into the host's frames.
    }
}

LOOKUP_EXPORT void LookupButton(BoundValue* sourceValue, BoundValue* targetValue, KeyedFile* selectFile,
                                void (*selectProcedure)(void), BoundValue* requestVar, BoundValue* responseVar,
                                const int16_t* entryControl) {
    try {
        lookup::LookupButtonArgs args;
        args.sourceValue = sourceValue;
        args.targetValue = targetValue;
        args.selectFile = selectFile;
        args.selectProcedure = selectProcedure;
        args.requestVar = requestVar;
        args.responseVar = responseVar;
        args.entryControl = entryControl;
        lookup::lookupButton(lookup::processLookupState(), args);
    } catch (...) {
    }
}

LOOKUP_EXPORT void HideLookupButton(int16_t entryControl, int16_t buttonControl, uint8_t buttonFollowsEntry) {
    try {
        lookup::hideLookupButton(lookup::processLookupState(), entryControl, buttonControl, buttonFollowsEntry);
    } catch (...) {
    }
}

LOOKUP_EXPORT void InitLookup(uint32_t options) { lookup::initLookup(lookup::processLookupState(), options); }

LOOKUP_EXPORT const char* LookupVersion(void) { return lookup::kLibraryVersion; }

}  // extern "C"

// The entry points carry the host's encoding of their parameter lists as ELF
// symbol versions, under which hosts find them in the shared object; code
// linked with the objects directly (lookup_static) uses the plain names.
#if defined(LOOKUP_VERSIONED_ENTRY_POINTS)
__asm__(".symver LOOKUPFIELD, LOOKUPFIELD@FPURUPUBFBKPUOSBOULOS, remove");
__asm__(".symver InitLookup, InitLookup@FUl, remove");
__asm__(".symver LookupVersion, LookupVersion@F, remove");
#endif
