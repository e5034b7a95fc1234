// Messages for people: a byte that would act on a terminal rather than show
// (a control, 0x00–0x1F and 0x7F) is written as \xHH, as `show` writes such
// bytes; so a message can hold no 0x00 that would cut it short where it is
// read as a C string, and no escape sequence from a file name or a record.
// Other bytes (UTF-8 in names and paths) are kept; applying it twice
// changes nothing more.
#pragma once

#include <string>
#include <string_view>

namespace standin {

inline std::string printableMessage(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace standin
