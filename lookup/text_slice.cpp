/*
 * Cuts a range of characters out of a bound value's text, after bringing the range within 1 to
 * 256.
 */
#include "lookup/text_slice.h"

#include <cstring>

#include "lookup/fixed_text.h"

namespace lookup {

TextPiece textSlice(const BoundValue* value, int64_t start, int64_t end) {
    TextPiece piece;
    if (start < 1) start = 1;
    if (end == 0) {
        end = start;
    } else if (end > kSliceLength) {
        end = kSliceLength;
    }
    // The empty piece has length 0 and its bytes are unset.
    if (start > kSliceLength || end < start) return piece;
    // Only the bytes up to the slice's end are needed.
    char copy[kSliceLength];
    readText(value, copy, static_cast<uint32_t>(end));
    // Both ends count: 3 to 5 is 3 characters from offset 2.
    piece.length = static_cast<uint32_t>(end - start + 1);
    std::memcpy(piece.bytes, copy + (start - 1), piece.length);
    return piece;
}

}  // namespace lookup
