// Plain ASCII texts (numbers, sound names) among the front ends' wide texts,
// and UTF-8 ones (what `show` prints, a library's message).
#pragma once

#include <optional>
#include <string>

#include "standin/values/windows1252.h"

namespace front {

inline std::wstring widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// A byte that does not belong to well-formed UTF-8 shows as U+FFFD.
inline std::wstring fromUtf8(const std::string& utf8) {
    std::wstring text;
    for (size_t i = 0; i < utf8.size();) {
        const std::optional<char32_t> c = standin::decodeUtf8(utf8, i);
        text += c ? static_cast<wchar_t>(*c) : L'\uFFFD';
        if (!c) ++i;
    }
    return text;
}

}  // namespace front
