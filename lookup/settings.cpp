#include "lookup/settings.h"

namespace lookup {

void initLookup(LookupState& state, uint32_t options) {
    // The first sound bit set, in this order, chooses the alert.
    static constexpr struct {
        uint32_t bit;
        uint16_t sound;
    } kSounds[] = {
        {kBeepDefault, 0x00}, {kBeepHand, 0x10}, {kBeepQuestion, 0x20}, {kBeepExclamation, 0x30}, {kBeepAsterisk, 0x40},
    };
    state.beepOnMiss = 0;
    for (const auto& choice : kSounds) {
        if (options & choice.bit) {
            state.beepOnMiss = 1;
            state.missSound = choice.sound;
            break;
        }
    }
    state.openOnMiss = (options & kOpenOnMiss) ? 1 : 0;
    state.buttonMode = (options & kButtonHide) ? 1 : (options & kButtonAlwaysOn) ? 2 : 0;
}

}  // namespace lookup
