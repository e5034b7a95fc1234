// The lookup button: runs the host's select procedure, and follows the focus.
#pragma once

#include <cstdint>

#include "host/host_runtime.h"
#include "lookup/lookup_state.h"

namespace lookup {

// Without selectFile a cancelled pick restores no record, and without responseVar every pick
// counts as cancelled.
struct LookupButtonArgs {
    BoundValue* sourceValue = nullptr;
    BoundValue* targetValue = nullptr;
    KeyedFile* selectFile = nullptr;
    void (*selectProcedure)(void) = nullptr;
    BoundValue* requestVar = nullptr;
    BoundValue* responseVar = nullptr;
    // Null means the control numbered just below the focused one: focus on 8 gives entry 7.
    const int16_t* entryControl = nullptr;
};

constexpr int32_t kRequestSelect = 4;
constexpr int kResponseCompleted = 1;

void lookupButton(LookupState& state, const LookupButtonArgs& args);
// When buttonFollowsEntry is nonzero, buttonControl is ignored and the button is entryControl + 1.
void hideLookupButton(const LookupState& state, int16_t entryControl, int16_t buttonControl,
                      uint8_t buttonFollowsEntry);

}  // namespace lookup
