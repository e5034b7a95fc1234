/*
 * Reads sound numbers back out of the host's text log and names them: soundsIn collects the
 * numbers from `beep(N)` entries in log order, skipping other entries, and soundName turns one
 * number into words for the status line.
 */
#include "sim/demo/alerts.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace sim::demo {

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

std::vector<uint32_t> soundsIn(const std::vector<std::string>& log) {
    std::vector<uint32_t> sounds;
    const std::string prefix = "beep(";
    for (const auto& entry : log) {
        // The 2 stands for one digit and the closing parenthesis: `beep()` has 6 characters where
        // 7 are needed, so it is skipped.
        if (entry.size() < prefix.size() + 2 || entry.compare(0, prefix.size(), prefix) != 0 ||
            entry.back() != ')') {
            continue;
        }
        uint32_t sound = 0;
        const char* first = entry.data() + prefix.size();
        const char* last = entry.data() + entry.size() - 1;
        auto [end, error] = std::from_chars(first, last, sound);
        // The number must fill the parentheses and fit 32 bits: `beep(16)` gives 0x10, `beep(16x)`
        // nothing.
        if (error == std::errc() && end == last) sounds.push_back(sound);
    }
    return sounds;
}

}  // namespace sim::demo
