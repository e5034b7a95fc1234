// Plain ASCII texts (numbers, sound names) among the front ends' wide texts.
#pragma once

#include <string>

namespace front {

inline std::wstring widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace front
