// The runtime's operations under the names the lookup library binds to. Each
// one hands over to the host model, keyed file or bound value. Nothing may
// unwind through these into the library's C frames, so every one catches
// whatever the model throws (in practice only an allocation failure).
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "host/host_runtime.h"
#include "standin/values/bound_value.h"
#include "standin/values/charset.h"
#include "standin/window/host_model.h"
#include "standin/keyed/keyed_file.h"
#include "standin/window/module_registry.h"
#include "standin/window/runtime_extras.h"

namespace {

using standin::host;

template <typename Body>
void shielded(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

template <typename Result, typename Body>
Result shielded(Result fallback, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

std::string_view bytes(const char* text, uint32_t length) {
    return text == nullptr ? std::string_view() : std::string_view(text, length);
}

uint32_t copyOut(std::string_view text, char* out, uint32_t capacity) {
    const size_t copied = std::min<size_t>(capacity, text.size());
    if (copied > 0 && out != nullptr) {
        std::memcpy(out, text.data(), copied);
    }
    return static_cast<uint32_t>(text.size());
}

// A property value from a number: truncated toward zero, held to what the
// property can store.
int64_t propertyValue(double number) {
    if (std::isnan(number)) {
        return 0;
    }
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (number >= kLimit) {
        return std::numeric_limits<int64_t>::max();
    }
    if (number <= -kLimit) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(number);
}

// Every file operation leaves its error code; one without a file has
// nothing open to work on. The code is the failure's before the operation
// runs, so that one that throws (out of memory, a store that broke) never
// leaves the previous call's 0 behind for the library to trust.
template <typename Operation>
void fileOperation(KeyedFile* file, int32_t failure, Operation&& operation) noexcept {
    host().errCode = file == nullptr ? standin::kFileNotOpen : failure;
    if (file == nullptr) return;
    shielded([&] { host().errCode = operation(*file); });
}

void setVisible(int16_t control, bool visible) {
    shielded([&] {
        if (standin::Control* c = host().control(control)) {
            c->visible = visible;
        }
    });
}

void setEnabled(int16_t control, bool enabled) {
    shielded([&] {
        if (standin::Control* c = host().control(control)) {
            c->enabled = enabled;
        }
    });
}

}  // namespace

extern "C" {

// --- events, keyboard, focus ------------------------------------------------
int32_t ClaEvent(void) {
    return shielded(0, [] { return host().event; });
}

int32_t ClaKeyCode(void) {
    return shielded(0, [] { return host().keyCode; });
}

int16_t ClaField(void) {
    return shielded(int16_t{0}, [] { return host().focus(); });
}

// --- controls ---------------------------------------------------------------
void ClaUpdate(int16_t control) {
    shielded([&] { host().update(control); });
}

void ClaChange(int16_t control, const char* text, uint32_t length) {
    shielded([&] { host().change(control, bytes(text, length)); });
}

void ClaDisplay(int16_t control) {
    shielded([&] { host().display(control); });
}

void ClaSelect(int16_t control) {
    shielded([&] { host().queueSelect(control); });
}

void ClaHide(int16_t control) { setVisible(control, false); }

void ClaUnhide(int16_t control) { setVisible(control, true); }

void ClaEnable(int16_t control) { setEnabled(control, true); }

void ClaDisable(int16_t control) { setEnabled(control, false); }

uint32_t ClaGetPropS(int16_t control, int32_t property, char* out, uint32_t capacity) {
    return shielded(0u, [&] {
        char text[24];
        return copyOut(host().propertyText(control, property, text), out, capacity);
    });
}

void ClaSetPropS(int16_t control, int32_t property, const char* text, uint32_t length) {
    shielded([&] {
        host().setProperty(control, property, propertyValue(standin::parseDecimal(bytes(text, length))));
    });
}

void ClaSetPropV(int16_t control, int32_t property, const BoundValue* value) {
    shielded([&] {
        const double number = value == nullptr ? 0.0 : value->real();
        host().setProperty(control, property, propertyValue(number));
    });
}

// --- the event queue and the alert sound ------------------------------------
void ClaPost(int32_t event, int16_t control) {
    shielded([&] { host().queuePost(event, control); });
}

void ClaPressKey(int32_t keyCode) {
    shielded([&] { host().queuePressKey(keyCode); });
}

void ClaBeep(uint32_t sound, uint32_t /*style: always 16, how the sound is made*/) {
    shielded([&] { host().beep(sound); });
}

// --- keyed files --------------------------------------------------------------
void ClaFileClose(KeyedFile* file) {
    fileOperation(file, standin::kRecordNotAvailable, [](KeyedFile& f) { return f.close(); });
}

void ClaFileOpen(KeyedFile* file, uint32_t accessMode) {
    fileOperation(file, standin::kFileNotFound, [&](KeyedFile& f) { return f.open(accessMode); });
}

void ClaFileSetProperty(KeyedFile* file, int32_t property, const char* text, uint32_t length) {
    fileOperation(file, standin::kRecordNotAvailable,
                  [&](KeyedFile& f) { return f.setProperty(property, bytes(text, length)); });
}

// The second key names where the sequence starts; the library passes the
// same key twice, and a key's start value is its own field in the buffer.
void ClaFileSetKeyKey(FileKey* key, FileKey* /*startKey*/) {
    fileOperation(key == nullptr ? nullptr : key->file, standin::kRecordNotAvailable,
                  [&](KeyedFile& f) { return f.setKey(key); });
}

void ClaFileNext(KeyedFile* file) {
    fileOperation(file, standin::kRecordNotAvailable, [](KeyedFile& f) { return f.next(); });
}

void ClaFilePrev(KeyedFile* file) {
    fileOperation(file, standin::kRecordNotAvailable, [](KeyedFile& f) { return f.previous(); });
}

uint32_t ClaFilePosition(KeyedFile* file, char* out, uint32_t capacity) {
    return shielded(0u, [&] {
        std::string text;
        fileOperation(file, standin::kRecordNotAvailable, [&](KeyedFile& f) {
            text = f.position();
            return standin::kNoError;
        });
        return copyOut(text, out, capacity);
    });
}

void ClaFileReget(KeyedFile* file, const char* position, uint32_t length) {
    fileOperation(file, standin::kRecordNotFound, [&](KeyedFile& f) { return f.reget(bytes(position, length)); });
}

int32_t ClaErrCode(void) {
    return shielded(0, [] { return host().errCode; });
}

// --- bound values -------------------------------------------------------------
uint32_t ClaUfoText(const BoundValue* value, char* out, uint32_t capacity) {
    return shielded(0u, [&] {
        if (value == nullptr) {
            return 0u;
        }
        return out == nullptr ? value->textLength() : value->copyText(out, capacity);
    });
}

uint32_t ClaUfoClippedLength(const BoundValue* value) {
    return shielded(0u, [&] { return value == nullptr ? 0u : value->clippedLength(); });
}

double ClaUfoReal(const BoundValue* value) {
    return shielded(0.0, [&] { return value == nullptr ? 0.0 : value->real(); });
}

void ClaUfoAssign(BoundValue* target, const BoundValue* source) {
    shielded([&] {
        if (target != nullptr && source != nullptr) {
            target->assign(*source);
        }
    });
}

void ClaUfoAssignText(BoundValue* target, const char* text, uint32_t length) {
    shielded([&] {
        if (target != nullptr) {
            target->assignText(bytes(text, length));
        }
    });
}

void ClaUfoAssignLong(BoundValue* target, int32_t number) {
    shielded([&] {
        if (target != nullptr) {
            target->assignInteger(number);
        }
    });
}

void ClaClearUfo(BoundValue* value, int32_t how) {
    shielded([&] {
        if (value != nullptr) {
            value->clear(how);
        }
    });
}

int32_t ClaUfoHasValue(const BoundValue* value) {
    return shielded(0, [&] { return value != nullptr && value->holdsValue() ? 1 : 0; });
}

int32_t ClaUfoRealDiff(const BoundValue* value, double number) {
    return shielded(1, [&] { return value == nullptr ? 1 : value->compareReal(number); });
}

// --- the host's character set -----------------------------------------------
void ClaUpper(char* text, uint32_t length) {
    if (text == nullptr) {
        return;
    }
    standin::upperInPlace(text, length);
}

// --- module registration ----------------------------------------------------
void ClaSysInit(HostModule* module) {
    shielded([&] {
        if (module == nullptr) {
            return;
        }
        standin::recordModule(module->name == nullptr ? std::string() : std::string(module->name));
        if (module->callback != nullptr) {
            module->callback(0);
        }
    });
}

void ClaSysTerm(HostModule* module) {
    shielded([&] {
        if (module != nullptr) {
            standin::forgetModule(module->name == nullptr ? std::string() : std::string(module->name));
        }
    });
}

void ClaInit(void) {
    shielded([] { standin::countInitCall(); });
}

}  // extern "C"
