// UTF-8 text to the host's character set, Windows-1252.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim {

// Each character becomes its Windows-1252 byte, `?` when it has none.
// Nothing when `utf8` is not well-formed UTF-8.
std::optional<std::string> utf8ToWindows1252(std::string_view utf8);

}  // namespace sim
