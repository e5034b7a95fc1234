// The lookup entry's event handler and the routines it is made of.
#pragma once

#include <cstdint>

#include "host/host_codes.h"
#include "lookup/lookup_context.h"
#include "lookup/lookup_state.h"

namespace lookup {

constexpr uint32_t kOpenReadWriteDenyNone = 0x22;
constexpr uint32_t kBeepStyle = 16;

// The whole handler: call start, event handling, key dispatch, selection update.
void lookupField(LookupState& state, const LookupFieldArgs& args);

// What the key dispatch decided about the rest of the call.
enum class AfterKey { UpdateSelection, EndCall };

AfterKey dispatchKey(LookupState& state, LookupContext& context);
void updateSelection(LookupState& state, LookupContext& context);

// The type-ahead search, and the two pieces stepping shares with it.
void typeAhead(LookupState& state, LookupContext& context);
void reopenAndPosition(LookupState& state, LookupContext& context);

// Record stepping: Down and Up.
void stepForward(LookupState& state, LookupContext& context);
void stepBack(LookupState& state, LookupContext& context);
void prepareStepForward(LookupState& state, LookupContext& context);
void prepareStepBack(LookupState& state, LookupContext& context);

// Entry-control helpers: the entry is the control that has focus.
int64_t selectionStart();
// Does the runtime keep its texts in UTF-8? Asked only where a position
// moves back over one character: a runtime without the property answers
// with an empty text, and one byte is one character there.
bool runtimeTextsAreUtf8();
void setSelectionStart(int64_t position);
void setSelectionEnd(int64_t position);
// Changes the entry control to the value's text.
void changeEntryTo(LookupState& state, const BoundValue* value);
// The entry's own variable (when it has one) takes the key field's value,
// and the control shows it.
void showKeyInEntry(LookupState& state, const LookupContext& context);
// Presses Alt+Down, or posts "accepted" to the button when there is one.
void openList(const LookupContext& context);

}  // namespace lookup
