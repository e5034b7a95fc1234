// The lookup entry's event handler and the routines it is made of.
#pragma once

#include <cstdint>

#include "lookup/lookup_context.h"
#include "lookup/lookup_state.h"

namespace lookup {

// Event numbers and key codes the handler acts on.
constexpr int32_t kEventAccepted = 1;
constexpr int32_t kEventNewSelection = 2;
constexpr int32_t kEventAlertKey = 15;
constexpr int32_t kEventSelected = 257;

constexpr int32_t kKeyLeftClick = 1;
constexpr int32_t kKeyDoubleClick = 5;
constexpr int32_t kKeyBackspace = 8;
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyEnd = 35;
constexpr int32_t kKeyHome = 36;
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyRight = 39;
constexpr int32_t kKeyDown = 40;
constexpr int32_t kKeyDelete = 46;
constexpr int32_t kKeyAltDown = 0x0428;

constexpr int32_t kPropSelStart = 0x7C8F;
constexpr int32_t kPropSelEnd = 0x7C90;
constexpr int32_t kPropHotKey = 0x7C6B;
constexpr int32_t kPropFileName = 0x7CB8;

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
void setSelectionStart(int64_t position);
void setSelectionEnd(int64_t position);
// Changes the entry control to the value's text.
void changeEntryTo(const BoundValue* value);
// Presses Alt+Down, or posts "accepted" to the button when there is one.
void openList(const LookupContext& context);

}  // namespace lookup
