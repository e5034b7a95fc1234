// For code linked with the library's objects directly (lookup-sim, the tests,
// the Qt library): the three versioned entry points under their plain names
// as well, so that such code binds without assembler directives of its own
// (which link-time optimisation does not carry through). Hidden: a shared
// object that links these shows only the versioned names. Weak: an
// assembler that keeps the plain name beside the versioned one (clang's)
// already defines it.
#include "exports/lookup.h"

#define LOOKUP_PLAIN __attribute__((visibility("hidden"), weak))

extern "C" {

void versionedLookupField(BoundValue*, BoundValue*, BoundValue*, KeyedFile*, FileKey*, BoundValue*, const char*,
                          uint32_t, const uint32_t*, const int16_t*);
void versionedInitLookup(uint32_t);
const char* versionedLookupVersion(void);

LOOKUP_PLAIN void LOOKUPFIELD(BoundValue* entryValue, BoundValue* keyField, BoundValue* relatedSource,
                              KeyedFile* lookupFile, FileKey* lookupKey, BoundValue* relatedTarget,
                              const char* fileText, uint32_t fileTextLength, const uint32_t* fieldOptions,
                              const int16_t* buttonControl) {
    versionedLookupField(entryValue, keyField, relatedSource, lookupFile, lookupKey, relatedTarget, fileText,
                         fileTextLength, fieldOptions, buttonControl);
}

LOOKUP_PLAIN void InitLookup(uint32_t options) { versionedInitLookup(options); }

LOOKUP_PLAIN const char* LookupVersion(void) { return versionedLookupVersion(); }

}  // extern "C"

__asm__(".symver versionedLookupField, LOOKUPFIELD@FPURUPUBFBKPUOSBOULOS");
__asm__(".symver versionedInitLookup, InitLookup@FUl");
__asm__(".symver versionedLookupVersion, LookupVersion@F");
