#include "front/core/alerts.h"

#include <cstdint>
#include <cstdio>

namespace sim::ui {

std::string soundName(uint32_t sound) {
    switch (sound) {
        case 0x00: return "default";
        case 0x10: return "hand";
        case 0x20: return "question";
        case 0x30: return "exclamation";
        case 0x40: return "asterisk";
        default: break;
    }
    char text[24];
    std::snprintf(text, sizeof text, "sound 0x%X", static_cast<unsigned>(sound));
    return text;
}

std::vector<uint32_t> soundsIn(const std::vector<standin::LogEntry>& log) {
    std::vector<uint32_t> sounds;
    for (const auto& entry : log) {
        if (const auto* beep = std::get_if<standin::logged::Beep>(&entry)) sounds.push_back(beep->sound);
    }
    return sounds;
}

}  // namespace sim::ui
