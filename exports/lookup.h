/* The lookup library's entry points, for a host application, in C (C99 or
   later) or C++.

   Bound values, files and keys are the host runtime's handles. An optional
   argument is omitted by passing a null pointer. `fileText` is borrowed for
   the call only (null with length 0 when omitted). */
#ifndef LOOKUPFIELD_EXPORTS_LOOKUP_H
#define LOOKUPFIELD_EXPORTS_LOOKUP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* LOOKUPFIELD's field options (*fieldOptions). */
#define LOOKUP_FREE_ENTRY 0x01u        /* free: a key that leads to no record stays */
#define LOOKUP_STEP_BY_KEY_VALUE 0x200u /* Up and Down go to the next key value */

/* InitLookup's options: what a miss does, and the lookup buttons' mode. */
#define LOOKUP_OPEN_ON_MISS 0x02u     /* a strict field's miss opens the pick list */
#define LOOKUP_BUTTON_HIDE 0x04u      /* buttons hidden off focus (else disabled) */
#define LOOKUP_BUTTON_ALWAYS_ON 0x08u /* buttons always on */
#define LOOKUP_BEEP_DEFAULT 0x10u     /* the sound of a miss, one of these */
#define LOOKUP_BEEP_HAND 0x20u
#define LOOKUP_BEEP_QUESTION 0x40u
#define LOOKUP_BEEP_EXCLAMATION 0x80u
#define LOOKUP_BEEP_ASTERISK 0x100u

typedef struct BoundValue BoundValue;
typedef struct KeyedFile KeyedFile;
typedef struct FileKey FileKey;

/* The event handler of a type-ahead lookup entry; call it for each event of
   the entry control while the entry has focus. */
void LOOKUPFIELD(BoundValue* entryValue, BoundValue* keyField, BoundValue* relatedSource,
                 KeyedFile* lookupFile, FileKey* lookupKey, BoundValue* relatedTarget,
                 const char* fileText, uint32_t fileTextLength, const uint32_t* fieldOptions,
                 const int16_t* buttonControl);

/* Run when the lookup button is accepted: runs the select procedure and takes
   the chosen value over. */
void LookupButton(BoundValue* sourceValue, BoundValue* targetValue, KeyedFile* selectFile,
                  void (*selectProcedure)(void), BoundValue* requestVar, BoundValue* responseVar,
                  const int16_t* entryControl);

/* Call as the focus moves: shows, hides, enables or disables the lookup
   button and gives it the Alt+Down hot key while its entry has focus. */
void HideLookupButton(int16_t entryControl, int16_t buttonControl, uint8_t buttonFollowsEntry);

/* Library-wide settings: button mode, alert sound on a miss, open on miss. */
void InitLookup(uint32_t options);

/* The library's version, "4.1". */
const char* LookupVersion(void);

#ifdef __cplusplus
}  /* extern "C" */
#endif

/* The shared object carries the entry points under versioned names; a host
   linking against it binds to those. */
#if defined(LOOKUP_BIND_VERSIONED_NAMES)
__asm__(".symver LOOKUPFIELD, LOOKUPFIELD@FPURUPUBFBKPUOSBOULOS");
__asm__(".symver InitLookup, InitLookup@FUl");
__asm__(".symver LookupVersion, LookupVersion@F");
#endif

#endif /* LOOKUPFIELD_EXPORTS_LOOKUP_H */
