/*
 * Writes bytes as one quoted, printable text. It goes through them once: quotes and backslashes
 * get a backslash, printable ASCII stays, and other bytes become a hex escape, except whole
 * multi-byte characters when the process's set is UTF-8.
 */
#include "engine/text_quoting.h"

#include "standin/values/charset.h"

namespace engine {

std::string quoteText(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    const bool utf8 = standin::processCharset() == standin::Charset::Utf8;
    for (size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        auto byte = static_cast<unsigned char>(c);
        // In UTF-8 a well-formed character of several bytes is itself.
        if (utf8 && byte >= 0x80) {
            const size_t length = standin::characterLength(bytes, at, standin::Charset::Utf8);
            if (length > 1) {
                out.append(bytes.substr(at, length));
                // One less than the length, because the loop's own step adds the last byte.
                at += length - 1;
                continue;
            }
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte <= 0x7E) {
            out += c;
        } else {
            out += "\\x";
            // High half first: byte 0x09 gives the digits 0 and 9.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    out += '"';
    return out;
}

}  // namespace engine
