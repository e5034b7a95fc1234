/*
 * Translates the library's option bits into the miss and button settings that the typing state
 * carries, leaving its other fields alone.
 */
#include "lookup/settings.h"

#include "host/host_codes.h"

namespace lookup {

void initLookup(LookupState& state, uint32_t options) {
    // The first sound bit set, in this order, chooses the alert.
    static constexpr struct {
        uint32_t bit;
        uint16_t sound;
    } kSounds[] = {
        {kBeepDefault, hostcodes::kSoundDefault},         {kBeepHand, hostcodes::kSoundHand},
        {kBeepQuestion, hostcodes::kSoundQuestion},       {kBeepExclamation, hostcodes::kSoundExclamation},
        {kBeepAsterisk, hostcodes::kSoundAsterisk},
    };
    // With no sound bit set missSound keeps its old value, which a miss does not read while
    // beepOnMiss is 0.
    state.beepOnMiss = 0;
    for (const auto& choice : kSounds) {
        if (options & choice.bit) {
            state.beepOnMiss = 1;
            state.missSound = choice.sound;
            break;
        }
    }
    state.openOnMiss = (options & kOpenOnMiss) ? 1 : 0;
    // Hide wins when both bits are set: 0x0C gives 1.
    state.buttonMode = (options & kButtonHide) ? 1 : (options & kButtonAlwaysOn) ? 2 : 0;
}

}  // namespace lookup
