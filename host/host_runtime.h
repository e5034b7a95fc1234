// The host runtime as the lookup library sees it: exactly the operations it
// calls, and nothing else (a test checks the shared object against this
// list). Whoever hosts the library (the real form runtime
// or the stand-in one) implements these. The C++ names are for readability;
// each one is bound to the runtime's own symbol name with an asm label.
//
// Texts cross this boundary as a pointer and a length: the runtime copies
// what it keeps and never holds on to the caller's bytes.
#pragma once

#include <cstdint>

#define LOOKUP_HOST_SYMBOL(name) __asm__(name)

extern "C" {

// The host's handles. Their layout is the runtime's business.
struct BoundValue;  // a reference to one of the caller's variables
struct KeyedFile;   // a keyed data file with its record buffer
struct FileKey;     // one key of a keyed file

// What a loaded module hands to the runtime so that the runtime can reach it.
struct HostModule {
    const char* name;
    void (*callback)(int32_t reason);  // reason 0: initialise
};

// --- events, keyboard, focus ------------------------------------------------
int32_t ClaEvent(void) LOOKUP_HOST_SYMBOL("Cla$EVENT");
int32_t ClaKeyCode(void) LOOKUP_HOST_SYMBOL("Cla$KEYCODE");
int16_t ClaField(void) LOOKUP_HOST_SYMBOL("Cla$FIELD");

// --- controls ---------------------------------------------------------------
void ClaUpdate(int16_t control) LOOKUP_HOST_SYMBOL("Cla$UPDATE");
void ClaChange(int16_t control, const char* text, uint32_t length) LOOKUP_HOST_SYMBOL("Cla$CHANGE");
void ClaDisplay(int16_t control) LOOKUP_HOST_SYMBOL("Cla$DISPLAY");
void ClaSelect(int16_t control) LOOKUP_HOST_SYMBOL("Cla$SELECT");
void ClaHide(int16_t control) LOOKUP_HOST_SYMBOL("Cla$HIDE");
void ClaUnhide(int16_t control) LOOKUP_HOST_SYMBOL("Cla$UNHIDE");
void ClaEnable(int16_t control) LOOKUP_HOST_SYMBOL("Cla$ENABLE");
void ClaDisable(int16_t control) LOOKUP_HOST_SYMBOL("Cla$DISABLE");
// Copies up to `capacity` bytes of the property's text into `out` and
// returns the text's full length.
uint32_t ClaGetPropS(int16_t control, int32_t property, char* out, uint32_t capacity)
    LOOKUP_HOST_SYMBOL("Cla$GetPropS");
void ClaSetPropS(int16_t control, int32_t property, const char* text, uint32_t length)
    LOOKUP_HOST_SYMBOL("Cla$SetPropS");

// --- the event queue and the alert sound ------------------------------------
void ClaPost(int32_t event, int16_t control) LOOKUP_HOST_SYMBOL("Cla$POST");
void ClaPressKey(int32_t keyCode) LOOKUP_HOST_SYMBOL("Cla$PRESSKEY");
void ClaBeep(uint32_t sound, uint32_t style) LOOKUP_HOST_SYMBOL("Cla$BEEP");

// --- keyed files --------------------------------------------------------------
void ClaFileClose(KeyedFile* file) LOOKUP_HOST_SYMBOL("Cla$FILE_CLOSE");
void ClaFileOpen(KeyedFile* file, uint32_t accessMode) LOOKUP_HOST_SYMBOL("Cla$FILE_OPEN");
void ClaFileSetProperty(KeyedFile* file, int32_t property, const char* text, uint32_t length)
    LOOKUP_HOST_SYMBOL("Cla$FILE_SET_PROPERTY");
void ClaFileSetKeyKey(FileKey* key, FileKey* startKey) LOOKUP_HOST_SYMBOL("Cla$FILE_SETkk");
void ClaFileNext(KeyedFile* file) LOOKUP_HOST_SYMBOL("Cla$FILE_NEXT");
void ClaFilePrev(KeyedFile* file) LOOKUP_HOST_SYMBOL("Cla$FILE_PREV");
// Copies up to `capacity` bytes of the current record's position text into
// `out` and returns the text's full length (blank when there is no record).
uint32_t ClaFilePosition(KeyedFile* file, char* out, uint32_t capacity)
    LOOKUP_HOST_SYMBOL("Cla$FILE_POSITIONf");
void ClaFileReget(KeyedFile* file, const char* position, uint32_t length)
    LOOKUP_HOST_SYMBOL("Cla$FILE_REGETf");
int32_t ClaErrCode(void) LOOKUP_HOST_SYMBOL("Cla$ERRCODE");

// --- bound values -------------------------------------------------------------
// Copies up to `capacity` bytes of the value's text into `out` and returns
// the text's full (unclipped) length.
uint32_t ClaUfoText(const BoundValue* value, char* out, uint32_t capacity)
    LOOKUP_HOST_SYMBOL("Cla$UfoText");
uint32_t ClaUfoClippedLength(const BoundValue* value) LOOKUP_HOST_SYMBOL("Cla$UfoClippedLength");
double ClaUfoReal(const BoundValue* value) LOOKUP_HOST_SYMBOL("Cla$UfoReal");
void ClaUfoAssign(BoundValue* target, const BoundValue* source) LOOKUP_HOST_SYMBOL("Cla$UfoAssign");
void ClaUfoAssignText(BoundValue* target, const char* text, uint32_t length)
    LOOKUP_HOST_SYMBOL("Cla$UfoAssignText");
void ClaUfoAssignLong(BoundValue* target, int32_t number) LOOKUP_HOST_SYMBOL("Cla$UfoAssignLong");
// how: 0 blank, -1 lowest value of the type, +1 highest.
void ClaClearUfo(BoundValue* value, int32_t how) LOOKUP_HOST_SYMBOL("Cla$ClearUfo");
// Non-zero when the value is neither blank nor zero.
int32_t ClaUfoHasValue(const BoundValue* value) LOOKUP_HOST_SYMBOL("Cla$UfoHasValue");
// 0 when the value, read as a real number, equals `number`.
int32_t ClaUfoRealDiff(const BoundValue* value, double number) LOOKUP_HOST_SYMBOL("Cla$UfoRealDiff");

// --- the host's character set -----------------------------------------------
// Upper-cases `length` bytes in place, as the host's character set does.
void ClaUpper(char* text, uint32_t length) LOOKUP_HOST_SYMBOL("Cla$UPPER");

// --- module registration ----------------------------------------------------
void ClaSysInit(HostModule* module) LOOKUP_HOST_SYMBOL("__sysinit");
void ClaSysTerm(HostModule* module) LOOKUP_HOST_SYMBOL("__systerm");
void ClaInit(void) LOOKUP_HOST_SYMBOL("Cla$init");

}  // extern "C"
