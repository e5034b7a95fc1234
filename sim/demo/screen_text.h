// Host texts (Windows-1252) as the terminal shows them: wide characters in
// a UTF-8 locale, plain ASCII with `?` for the rest in any other, and `?`
// for control bytes, which have no picture.
#pragma once

#include <string>
#include <string_view>

namespace sim::demo {

std::wstring screenText(std::string_view bytes, bool utf8);

// A message of the demo's own, already in wide characters, made safe to
// show in the same way.
std::wstring screenMessage(std::wstring_view message, bool utf8);

}  // namespace sim::demo
