/*
 * Converts one typed value, a fixed-length string, a 32-bit integer or a double, between its text
 * and number forms. Each operation switches on the value's type, which assignments leave as it is:
 * the source is converted to suit the target. Reads go through textView or real; writes to a
 * string end in fit, which keeps the string's length, and writes to a number saturate or truncate
 * as the target needs. Cutting a text depends on the process's character set, while number texts
 * do not depend on the locale.
 */
#include "standin/values/bound_value.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "standin/values/charset.h"

namespace {

using standin::ValueType;

constexpr uint32_t kLongestString = 65535;

// Number texts are written into the caller's scratch bytes, so that reading
// a number as text makes no heap allocation.
std::string_view integerText(int64_t number, char* scratch) {
    // The longest int64_t text, "-9223372036854775808", takes 20 bytes, so it fits the scratch
    // bytes. No terminator is written: the returned view carries the length and lives only as long
    // as the scratch bytes.
    const auto result = std::to_chars(scratch, scratch + BoundValue::kNumberTextCapacity, number);
    return std::string_view(scratch, static_cast<size_t>(result.ptr - scratch));
}

// %.15g in the C locale, whatever locale the application runs in. The
// longest such text ("-1.23456789012345e-308") takes 22 bytes.
std::string_view realText(double number, char* scratch) {
    const auto result = std::to_chars(scratch, scratch + BoundValue::kNumberTextCapacity, number,
                                      std::chars_format::general, 15);
    return std::string_view(scratch, static_cast<size_t>(result.ptr - scratch));
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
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
    if (std::isnan(number)) {
        return 0;
    }
    // Both limits are tested before the cast, because converting an out-of-range double to an
    // integer is undefined. Infinities end at the limits too, and 2.9 becomes 2, -2.9 becomes -2.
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
    const size_t length = bytes.size();
    size_t kept = std::min(length, text.size());
    // A text cut short keeps whole characters: in UTF-8 the one the cut
    // would split goes, and blanks pad its place.
    if (kept < text.size()) kept = standin::wholeCharactersWithin(text, kept, standin::processCharset());
    if (kept > 0) {  // an empty text may have no bytes at all to point at
        std::memcpy(bytes.data(), text.data(), kept);
    }
    // In UTF-8, a four-byte target given "abc" and a two-byte character keeps 3 bytes and gets one
    // blank here; "ab" gets two.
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
    // With a NaN on either side both tests above fail and the result is 1, whichever operand it
    // is, so that 1 says "not equal" rather than "greater".
    return a == b ? 0 : 1;
}

bool isNumeric(const BoundValue& v) { return v.type != ValueType::String; }

}  // namespace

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
    char scratch[kNumberTextCapacity];
    return std::string(textView(scratch));
}

// A string returns a view of its own bytes and leaves scratch untouched; a number returns a view
// into scratch. The view must not outlive whichever of the two it points into, nor a change to the
// string.
std::string_view BoundValue::textView(char* scratch) const {
    switch (type) {
        case ValueType::String:
            return bytes;
        case ValueType::Long:
            return integerText(longValue, scratch);
        case ValueType::Real:
            return realText(realValue, scratch);
    }
    return {};
}

uint32_t BoundValue::textLength() const {
    char scratch[kNumberTextCapacity];
    return static_cast<uint32_t>(textView(scratch).size());
}

uint32_t BoundValue::clippedLength() const {
    if (type == ValueType::String) {
        return static_cast<uint32_t>(standin::clipped(bytes).size());
    }
    return textLength();  // a number's text has no trailing blanks
}

// The result can exceed capacity, which tells the caller the text was cut: ten bytes into a
// capacity of 4 copies 4 and returns 10. No terminator is added, and the cut is by bytes, so
// unlike fit it can split a UTF-8 character.
uint32_t BoundValue::copyText(char* out, uint32_t capacity) const {
    char scratch[kNumberTextCapacity];
    const std::string_view source = textView(scratch);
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
        // A Long target takes this way too, so "2.9" is stored as 2 and a text that is no number
        // as 0.
        assignReal(standin::parseDecimal(text));
    }
}

void BoundValue::assignInteger(int64_t number) {
    switch (type) {
        case ValueType::String: {
            char scratch[kNumberTextCapacity];
            fit(bytes, integerText(number, scratch));
            break;
        }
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
        case ValueType::String: {
            char scratch[kNumberTextCapacity];
            // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is stored as "0.3". A
            // string too short for the text loses its right-hand end.
            fit(bytes, realText(number, scratch));
            break;
        }
        case ValueType::Long:
            longValue = truncateToLong(number);
            break;
        case ValueType::Real:
            realValue = number;
            break;
    }
}

void BoundValue::assign(const BoundValue& source) {
    // Without this, fit would call memcpy with the same buffer as source and destination, which
    // must not overlap.
    if (this == &source) {
        return;
    }
    if (type == ValueType::String) {
        if (source.type == ValueType::String) {
            fit(bytes, source.bytes);
        } else {
            char scratch[kNumberTextCapacity];
            fit(bytes, source.textView(scratch));
        }
        return;
    }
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

void BoundValue::clear(int how) {
    switch (type) {
        case ValueType::String: {
            // Strings compare as unsigned bytes, so 0x00 sorts below a blank and 0xFF above every
            // other byte. Only the sign of how matters, and the length stays.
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
            // The lowest double is -DBL_MAX; DBL_MIN is the smallest positive normal one.
            // Infinities still lie beyond both ends.
            realValue = how == 0 ? 0.0 : how < 0 ? -DBL_MAX : DBL_MAX;
            break;
    }
}

bool BoundValue::holdsValue() const {
    switch (type) {
        case ValueType::String:
            // Only blanks count as empty, so a string of 0x00 bytes or the text "0" holds a value,
            // though a Long 0 does not.
            return bytes.find_first_not_of(standin::kBlank) != std::string::npos;
        case ValueType::Long:
            return longValue != 0;
        case ValueType::Real:
            return realValue != 0.0;
    }
    return false;
}

// Two numbers compare as doubles, which hold every int32_t exactly. Once either side is a string,
// the texts decide: Long 10 against "9" gives -1, since '1' sorts before '9', while "10" with
// trailing blanks equals Long 10.
int BoundValue::compare(const BoundValue& other) const {
    if (isNumeric(*this) && isNumeric(other)) {
        return compareNumbers(real(), other.real());
    }
    char mine[kNumberTextCapacity];
    char theirs[kNumberTextCapacity];
    return standin::compareBlankPadded(textView(mine), other.textView(theirs));
}

// Numeric even for a string, unlike compare: "10" against 9 gives 1, and a blank string equals 0.
int BoundValue::compareReal(double number) const { return compareNumbers(real(), number); }
