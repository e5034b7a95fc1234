// The alert sounds the library asks for, as the host log records them,
// and their names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/window/host_log.h"

namespace front {

// "default", "hand", "question", "exclamation", "asterisk", or the code in
// hex for any other sound.
std::string soundName(uint32_t sound);

// The sounds of the log's beep entries, in order.
std::vector<uint32_t> soundsIn(const std::vector<standin::LogEntry>& log);

}  // namespace front
