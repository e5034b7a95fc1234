/*
 * Picks the beep codes out of a host log and puts a code into words; the two steps share no state,
 * so either works alone.
 */
#include "front/core/alerts.h"

#include <cstdint>
#include <cstdio>

#include "host/host_codes.h"

namespace front {

std::string soundName(uint32_t sound) {
    switch (sound) {
        case hostcodes::kSoundDefault: return "default";
        case hostcodes::kSoundHand: return "hand";
        case hostcodes::kSoundQuestion: return "question";
        case hostcodes::kSoundExclamation: return "exclamation";
        case hostcodes::kSoundAsterisk: return "asterisk";
        default: break;
    }
    // The longest text, "sound 0xFFFFFFFF", takes 16 characters and the terminating zero, so 24
    // bytes hold any 32-bit code.
    char text[24];
    std::snprintf(text, sizeof text, "sound 0x%X", static_cast<unsigned>(sound));
    return text;
}

std::vector<uint32_t> soundsIn(const std::vector<standin::LogEntry>& log) {
    std::vector<uint32_t> sounds;
    for (const auto& entry : log) {
        // get_if gives null for an entry of another kind, which is skipped; repeated beeps all
        // stay.
        if (const auto* beep = std::get_if<standin::logged::Beep>(&entry)) sounds.push_back(beep->sound);
    }
    return sounds;
}

}  // namespace front
