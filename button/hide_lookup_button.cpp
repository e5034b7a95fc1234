// Makes a lookup button follow the focus: usable, with the Alt+Down hot key,
// while its entry or the button itself has focus; switched off the way the
// button mode says while the focus is elsewhere.
#include "button/lookup_button.h"
#include "lookup/fixed_text.h"
#include "lookup/lookup_field.h"

namespace lookup {

using namespace hostcodes;

namespace {

void setHotKey(int16_t button, int32_t key) {
    char text[24];
    const size_t length = formatDecimal(key, text);
    ClaSetPropS(button, kPropHotKey, text, static_cast<uint32_t>(length));
}

void switchOn(uint8_t mode, int16_t button) {
    ClaUnhide(button);
    if (mode != 1) ClaEnable(button);
}

void switchOff(uint8_t mode, int16_t button) {
    switch (mode) {
        case 1:
            ClaHide(button);
            break;
        case 2:
            ClaUnhide(button);
            ClaEnable(button);
            break;
        default:
            ClaDisable(button);
            break;
    }
}

}  // namespace

void hideLookupButton(const LookupState& state, int16_t entryControl, int16_t buttonControl,
                      uint8_t buttonFollowsEntry) {
    const int focused = ClaField();
    const int follower = entryControl + 1;
    const int16_t button = buttonFollowsEntry ? static_cast<int16_t>(follower) : buttonControl;
    const bool pairHasFocus = buttonFollowsEntry ? (entryControl <= focused && focused <= follower)
                                                 : (focused == entryControl || focused == buttonControl);
    if (pairHasFocus) {
        switchOn(state.buttonMode, button);
        setHotKey(button, kKeyAltDown);
    } else if (focused != 0) {
        switchOff(state.buttonMode, button);
        setHotKey(button, 0);
    }
}

}  // namespace lookup
