// How a text is written in output: in double quotes, printable ASCII as
// itself except `"` and `\`, every other byte as \xHH.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string quoteText(std::string_view bytes);

}  // namespace engine
