// What one call of the lookup entry's event handler works on: the call's
// arguments and the scratch texts and flags its routines share. Built at the
// start of the call and gone when it returns.
#pragma once

#include <cstdint>

#include "host/host_runtime.h"
#include "lookup/fixed_text.h"
#include "lookup/lookup_state.h"

namespace lookup {

// Field option bits.
constexpr uint32_t kFreeEntry = 0x01;
constexpr uint32_t kStepByKeyValue = 0x200;

constexpr int kTextLength = 255;

using Text255 = FixedText<kTextLength>;

// The arguments of one call, as the host passed them; optional ones are null.
struct LookupFieldArgs {
    BoundValue* entryValue = nullptr;
    BoundValue* keyField = nullptr;
    BoundValue* relatedSource = nullptr;
    KeyedFile* lookupFile = nullptr;
    FileKey* lookupKey = nullptr;
    BoundValue* relatedTarget = nullptr;
    const char* fileText = nullptr;
    uint32_t fileTextLength = 0;
    const uint32_t* fieldOptions = nullptr;
    const int16_t* buttonControl = nullptr;
};

struct LookupContext {
    LookupFieldArgs args;

    Text255 typedText;
    Text255 stepScratch;
    Text255 savedPosition;
    uint8_t cursorPos = 0;
    uint8_t cursorInside = 0;
    uint8_t stopCompleting = 0;
    // The selection start as the call read it on entry; nothing the call
    // does before the search changes it.
    int64_t selectionAtStart = 0;

    // The bound value the entry control shows: entryValue, or keyField when
    // the entry has no variable of its own.
    BoundValue* entryVariable() const { return args.entryValue ? args.entryValue : args.keyField; }
    uint32_t options() const { return args.fieldOptions ? *args.fieldOptions : 0; }
    // A strict field refuses a key that leads to no record; a free one keeps it.
    bool strict() const { return (options() & kFreeEntry) == 0; }
    // The found record's related value is copied only when both ends are given.
    bool hasRelated() const { return args.relatedSource != nullptr && args.relatedTarget != nullptr; }
};

}  // namespace lookup
