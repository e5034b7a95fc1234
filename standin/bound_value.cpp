/*
 * Holds one value as a fixed-length string, a 32-bit integer or a double, and converts whatever is
 * assigned to the type it already has. Strings are filled through fit(), which keeps their length,
 * and numbers are clamped or truncated into range instead of wrapping. Text headed for a number is
 * parsed to a double first and then takes the same path as a real. Comparison is numeric between
 * two numbers and textual as soon as one side is a string.
 */
#include "standin/bound_value.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "standin/charset.h"

namespace {

using standin::ValueType;

constexpr uint32_t kLongestString = 65535;

std::string integerText(int64_t number) {
    // The longest 64-bit integer takes 20 characters with its sign, so to_chars cannot run out of
    // room and its error code is not looked at.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

// %.15g in the C locale, whatever locale the application runs in.
std::string realText(double number) {
    // Fifteen significant digits with sign, point and exponent fit easily.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number,
                                      std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

int32_t clampToLong(int64_t number) {
    if (number < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    if (number > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(number);
}

int32_t truncateToLong(double number) {
    // Tested first because a NaN fails both range tests below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(number)) {
        return 0;
    }
    // The limits are tested as doubles before the cast, since converting an out-of-range double is
    // undefined. 3e9 gives 2147483647, and -2.9 gives -2.
    if (number <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (number >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(number);  // the conversion truncates toward zero
}

// Cut or blank-padded to the string's own length.
void fit(std::string& bytes, std::string_view text) {
    // The target's size is the declared length and never changes here: in 5 bytes, "ab" gets three
    // blanks after it and "abcdefg" becomes "abcde".
    const size_t length = bytes.size();
    const size_t kept = std::min(length, text.size());
    if (kept > 0) {  // an empty text may have no bytes at all to point at
        std::memcpy(bytes.data(), text.data(), kept);
    }
    std::memset(bytes.data() + kept, standin::kBlank, length - kept);
}

// A NaN equals nothing, itself included.
int compareNumbers(double a, double b) {
    if (a < b) {
        return -1;
    }
    if (a > b) {
        return 1;
    }
    // With a NaN on either side both tests above fail and so does this one, giving 1 whichever
    // side it is on.
    return a == b ? 0 : 1;
}

bool isNumeric(const BoundValue& v) { return v.type != ValueType::String; }

}  // namespace

// The length given here is the field's width from now on: assignments and clear() keep it.
BoundValue BoundValue::makeString(uint32_t length) {
    if (length < 1 || length > kLongestString) {
        throw std::invalid_argument("a string holds 1 to 65535 bytes");
    }
    BoundValue value;
    value.type = ValueType::String;
    value.bytes.assign(length, standin::kBlank);
    return value;
}

BoundValue BoundValue::makeLong() {
    BoundValue value;
    value.type = ValueType::Long;
    return value;
}

BoundValue BoundValue::makeReal() {
    BoundValue value;
    value.type = ValueType::Real;
    return value;
}

std::string BoundValue::text() const {
    switch (type) {
        case ValueType::String:
            return bytes;
        case ValueType::Long:
            return integerText(longValue);
        case ValueType::Real:
            return realText(realValue);
    }
    return {};
}

uint32_t BoundValue::textLength() const {
    if (type == ValueType::String) {
        return static_cast<uint32_t>(bytes.size());
    }
    return static_cast<uint32_t>(text().size());
}

uint32_t BoundValue::clippedLength() const {
    if (type == ValueType::String) {
        return static_cast<uint32_t>(standin::clipped(bytes).size());
    }
    return textLength();  // a number's text has no trailing blanks
}

// Returns the full length of the text, not the bytes written, so a caller can tell that it was
// cut: a 10-byte string with capacity 4 writes 4 bytes and returns 10. No terminator is written.
uint32_t BoundValue::copyText(char* out, uint32_t capacity) const {
    // Kept in a named variable because source may refer to it until the copy is done; a string is
    // copied straight from its own bytes.
    const std::string numberText = type == ValueType::String ? std::string() : text();
    const std::string& source = type == ValueType::String ? bytes : numberText;
    const size_t copied = std::min<size_t>(capacity, source.size());
    if (copied > 0) {
        std::memcpy(out, source.data(), copied);
    }
    return static_cast<uint32_t>(source.size());
}

double BoundValue::real() const {
    switch (type) {
        case ValueType::String:
            return standin::parseDecimal(bytes);
        case ValueType::Long:
            // A double holds a 32-bit integer exactly, so nothing is lost.
            return longValue;
        case ValueType::Real:
            return realValue;
    }
    return 0.0;
}

void BoundValue::assignText(std::string_view text) {
    if (type == ValueType::String) {
        fit(bytes, text);
    } else {
        // A fraction is dropped by a Long target, so "2.9" is stored as 2.
        assignReal(standin::parseDecimal(text));
    }
}

void BoundValue::assignInteger(int64_t number) {
    switch (type) {
        case ValueType::String:
            // Digits start at the left and the excess is cut at the right: 12345 in a 3-byte
            // string leaves "123".
            fit(bytes, integerText(number));
            break;
        case ValueType::Long:
            longValue = clampToLong(number);
            break;
        case ValueType::Real:
            realValue = static_cast<double>(number);
            break;
    }
}

void BoundValue::assignReal(double number) {
    switch (type) {
        case ValueType::String:
            // Text carries 15 significant digits, so 0.1 + 0.2 is written as 0.3 and the last bits
            // of the double are lost.
            fit(bytes, realText(number));
            break;
        case ValueType::Long:
            longValue = truncateToLong(number);
            break;
        case ValueType::Real:
            realValue = number;
            break;
    }
}

void BoundValue::assign(const BoundValue& source) {
    // Without this, fit() would call memcpy on a string's own bytes, and overlapping ranges are
    // undefined there.
    if (this == &source) {
        return;
    }
    if (type == ValueType::String) {
        if (source.type == ValueType::String) {
            fit(bytes, source.bytes);
        } else {
            fit(bytes, source.text());
        }
        return;
    }
    // The target is a number here; the source's type picks the route, and assignInteger or
    // assignReal then converts to the target's own type.
    switch (source.type) {
        case ValueType::String:
            assignReal(standin::parseDecimal(source.bytes));
            break;
        case ValueType::Long:
            assignInteger(source.longValue);
            break;
        case ValueType::Real:
            assignReal(source.realValue);
            break;
    }
}

// Zero empties the value, a negative argument sets the lowest value of the type and a positive one
// the highest. A string keeps its length and is filled with one byte throughout.
void BoundValue::clear(int how) {
    switch (type) {
        case ValueType::String: {
            const char fill = how == 0 ? standin::kBlank : how < 0 ? '\x00' : '\xFF';
            bytes.assign(bytes.size(), fill);
            break;
        }
        case ValueType::Long:
            longValue = how == 0  ? 0
                        : how < 0 ? std::numeric_limits<int32_t>::min()
                                  : std::numeric_limits<int32_t>::max();
            break;
        case ValueType::Real:
            // The lowest double is -DBL_MAX; DBL_MIN would be the smallest positive normal number.
            realValue = how == 0 ? 0.0 : how < 0 ? -DBL_MAX : DBL_MAX;
            break;
    }
}

bool BoundValue::holdsValue() const {
    switch (type) {
        case ValueType::String:
            // Only blanks count as empty, so a string filled with zero bytes by clear(-1) does
            // hold a value.
            return bytes.find_first_not_of(standin::kBlank) != std::string::npos;
        case ValueType::Long:
            return longValue != 0;
        case ValueType::Real:
            return realValue != 0.0;
    }
    return false;
}

int BoundValue::compare(const BoundValue& other) const {
    // One string is enough to make it a text comparison: Long 10 against the string "9" compares
    // "10" with "9", not ten with nine.
    if (isNumeric(*this) && isNumeric(other)) {
        return compareNumbers(real(), other.real());
    }
    return standin::compareBlankPadded(text(), other.text());
}

// Here a string is parsed as a number, unlike in compare(): "9" against 10 gives -1.
int BoundValue::compareReal(double number) const { return compareNumbers(real(), number); }
