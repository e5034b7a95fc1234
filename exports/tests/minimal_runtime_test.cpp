// A second host runtime, as small as one can be: one entry (control 1, its
// variable the key field), one keyed file of three records held in memory,
// every call recorded. The test loads the shared object into it with dlopen
// and types a key: the library finds the runtime's operations in this
// executable alone, through the names host/host_runtime.h declares.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_codes.h"
#include "host/host_runtime.h"

struct BoundValue {
    std::string text;  // blank-padded to the field's width
};
// These two stay empty because the library is handed only their addresses: the records, the
// reading position and the key's ordering live in the file-scope variables and functions below.
struct KeyedFile {};
struct FileKey {};

namespace {

constexpr size_t kWidth = 20;
const std::vector<std::string> kRecords = {"Germany", "Ghana", "Greece"};  // in key order

BoundValue keyField{std::string(kWidth, ' ')};
KeyedFile file;
FileKey key;
std::string screenText;
std::string selStart, selEnd;
size_t position = 0;  // the next record FILE_NEXT reads
int32_t errorCode = 0;
// Views are enough here, since each one refers to a string literal in this executable.
std::vector<std::string_view> calls;  // the operations called, in order
// Copies, because a module's name lives in the library's memory and is compared after dlclose.
std::vector<std::string> modules;

// For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
// empty.
std::string clipped(const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); }
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
// Cuts at 20 characters and pads with blanks, so the value keeps the fixed width: `g` becomes `g`
// and 19 blanks.
void assign(BoundValue* value, const char* text, size_t length) {
    value->text.assign(text, std::min(length, kWidth));
    value->text.resize(kWidth, ' ');
}
// Copies no more than the capacity but returns the full length, so a caller can tell that its
// buffer was too short. No terminating zero is written.
uint32_t copyOut(const std::string& text, char* out, uint32_t capacity) {
    std::memcpy(out, text.data(), std::min<size_t>(text.size(), capacity));
    return static_cast<uint32_t>(text.size());
}

}  // namespace

extern "C" {
// The event and the key code are constants, so each call of the handler looks like the same
// keystroke in control 1.
int32_t ClaEvent() { calls.push_back("EVENT"); return hostcodes::kEventNewSelection; }
int32_t ClaKeyCode() { calls.push_back("KEYCODE"); return 'G'; }  // `g` typed
int16_t ClaField() { return 1; }
// Moves what is on the screen into the key field, which is how the typed text reaches the file
// search; ClaChange writes to the screen only.
void ClaUpdate(int16_t) { calls.push_back("UPDATE"); assign(&keyField, screenText.data(), screenText.size()); }
void ClaChange(int16_t, const char* text, uint32_t length) { calls.push_back("CHANGE"); screenText.assign(text, length); }
void ClaDisplay(int16_t) { calls.push_back("DISPLAY"); }
void ClaSelect(int16_t) { calls.push_back("SELECT"); }
void ClaHide(int16_t) { calls.push_back("HIDE"); }
void ClaUnhide(int16_t) { calls.push_back("UNHIDE"); }
void ClaEnable(int16_t) { calls.push_back("ENABLE"); }
void ClaDisable(int16_t) { calls.push_back("DISABLE"); }
// Any property other than the selection start is taken as the selection end. Both are held as
// decimal text.
uint32_t ClaGetPropS(int16_t, int32_t property, char* out, uint32_t capacity) {
    calls.push_back("GetPropS");
    return copyOut(property == hostcodes::kPropSelStart ? selStart : selEnd, out, capacity);
}
void ClaSetPropS(int16_t, int32_t property, const char* text, uint32_t length) {
    calls.push_back("SetPropS");
    (property == hostcodes::kPropSelStart ? selStart : selEnd).assign(text, length);
}
void ClaPost(int32_t, int16_t) { calls.push_back("POST"); }
void ClaPressKey(int32_t) { calls.push_back("PRESSKEY"); }
void ClaBeep(uint32_t, uint32_t) { calls.push_back("BEEP"); }
void ClaFileClose(KeyedFile*) { calls.push_back("FILE_CLOSE"); }
void ClaFileOpen(KeyedFile*, uint32_t) { calls.push_back("FILE_OPEN"); }
void ClaFileSetProperty(KeyedFile*, int32_t, const char*, uint32_t) { calls.push_back("FILE_SET_PROPERTY"); }
void ClaFileSetKeyKey(FileKey*, FileKey*) {
    // Positions before the first record at or after the key field's value.
    calls.push_back("FILE_SETkk");
    // The key ignores letter case.
    const std::string start = upper(clipped(keyField.text));
    // With `g` typed the search text is `G`; `GERMANY` is not below it, so the position is 0. `GH`
    // would give 1, and `H` would give 3, past the last record, so that the next read fails.
    position = std::find_if(kRecords.begin(), kRecords.end(),
                            [&](const std::string& record) { return upper(record) >= start; }) -
               kRecords.begin();
}
void ClaFileNext(KeyedFile*) {
    calls.push_back("FILE_NEXT");
    // The error code is set on success too, clearing an earlier failure. At the end the key field
    // and the position stay unchanged.
    errorCode = position < kRecords.size() ? 0 : 33;
    if (errorCode == 0) assign(&keyField, kRecords[position].data(), kRecords[position].size()), ++position;
}
// Reading backwards finds nothing, whatever the position.
void ClaFilePrev(KeyedFile*) { calls.push_back("FILE_PREV"); errorCode = 33; }
uint32_t ClaFilePosition(KeyedFile*, char*, uint32_t) { calls.push_back("FILE_POSITIONf"); return 0; }
void ClaFileReget(KeyedFile*, const char*, uint32_t) { calls.push_back("FILE_REGETf"); }
int32_t ClaErrCode() { return errorCode; }
uint32_t ClaUfoText(const BoundValue* value, char* out, uint32_t capacity) { return copyOut(value->text, out, capacity); }
uint32_t ClaUfoClippedLength(const BoundValue* value) { return static_cast<uint32_t>(clipped(value->text).size()); }
double ClaUfoReal(const BoundValue*) { return 0; }
void ClaUfoAssign(BoundValue* target, const BoundValue* source) { target->text = source->text; }
void ClaUfoAssignText(BoundValue* target, const char* text, uint32_t length) { assign(target, text, length); }
void ClaUfoAssignLong(BoundValue* target, int32_t number) { target->text = std::to_string(number); }
void ClaClearUfo(BoundValue* value, int32_t) { value->text.assign(kWidth, ' '); }
int32_t ClaUfoHasValue(const BoundValue* value) { return !clipped(value->text).empty(); }
// Agrees with ClaUfoReal, which gives 0 for any value: only a number other than 0 differs.
int32_t ClaUfoRealDiff(const BoundValue*, double number) { return number != 0; }
// The temporary string lives until the end of the statement, so its data is still valid while it
// is copied back in place.
void ClaUpper(char* text, uint32_t length) { std::memcpy(text, upper(std::string(text, length)).data(), length); }
// The callback runs inside the registration, so `init lookup` is recorded before `Cla$init`, the
// order the test expects.
void ClaSysInit(HostModule* module) { modules.push_back(std::string("init ") + module->name); module->callback(0); }
void ClaSysTerm(HostModule* module) { modules.push_back(std::string("term ") + module->name); }
void ClaInit() { modules.push_back("Cla$init"); }
}  // extern "C"

TEST(MinimalRuntime, TypedKeyCompletesThroughTheLoadedLibrary) {
    // Loading runs the library's constructor, which registers the module before dlopen returns.
    // RTLD_NOW binds every function at once, so an operation that this runtime lacks fails here
    // and not at its first call.
    void* library = dlopen(LOOKUP_SHARED_OBJECT_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_EQ(modules, (std::vector<std::string>{"init lookup", "Cla$init"}));

    using Handler = void (*)(BoundValue*, BoundValue*, BoundValue*, KeyedFile*, FileKey*, BoundValue*,
                             const char*, uint32_t, const uint32_t*, const int16_t*);
    // The plain name is exported only with a version, so the lookup names both. The handler type
    // is written out by hand and has to match the exported parameter list.
    auto lookupField = reinterpret_cast<Handler>(dlvsym(library, "LOOKUPFIELD", "FPURUPUBFBKPUOSBOULOS"));
    ASSERT_NE(lookupField, nullptr) << dlerror();

    // The user typed `g` into the empty entry: the cursor stands after it.
    screenText = "g";
    // Positions count from 1, so 2 is the place after one typed character.
    selStart = "2";
    lookupField(nullptr, &keyField, nullptr, &file, &key, nullptr, nullptr, 0, nullptr, nullptr);

    EXPECT_EQ(screenText, "Germany");
    EXPECT_EQ(selStart, "2");  // `ermany` selected, so the next key replaces it
    EXPECT_EQ(selEnd, "7");
    // Checks only that each operation was called at least once, not the order or the number of
    // calls.
    for (const char* call : {"EVENT", "UPDATE", "FILE_SETkk", "FILE_OPEN", "FILE_NEXT", "CHANGE"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;

    // Closing the only handle unloads the library and runs its destructor, which adds the last
    // module entry.
    EXPECT_EQ(dlclose(library), 0);
    EXPECT_EQ(modules.back(), "term lookup");
}
