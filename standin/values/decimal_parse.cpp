// How the runtime reads a number out of a text. Stricter than strtod on
// purpose: a text that is not wholly a decimal number is 0, never a prefix of
// it, and the reading does not depend on the process's locale.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "standin/values/bound_value.h"
#include "standin/values/charset.h"

namespace standin {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t skipDigits(std::string_view s, size_t i) {
    while (i < s.size() && isDigit(s[i])) {
        ++i;
    }
    return i;
}

// A decimal exponent of the number's leading digit, near enough to tell an
// overflow from an underflow (they lie some 600 decades apart).
long leadingDecade(std::string_view integer, std::string_view fraction, long exponent) {
    size_t nonZero = integer.find_first_not_of('0');
    if (nonZero != std::string_view::npos) {
        return static_cast<long>(integer.size() - nonZero) + exponent;
    }
    nonZero = fraction.find_first_not_of('0');
    if (nonZero == std::string_view::npos) {
        return 0;
    }
    return -static_cast<long>(nonZero) + exponent;
}

long readExponent(std::string_view digits, bool negative) {
    long value = 0;
    for (char c : digits) {
        value = std::min(value * 10 + (c - '0'), 1000000L);
    }
    return negative ? -value : value;
}

}  // namespace

bool isDecimalNumber(std::string_view text) {
    const std::string_view s = trimmed(text);
    size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    const size_t integerEnd = skipDigits(s, i);
    bool digits = integerEnd > i;
    i = integerEnd;
    if (i < s.size() && s[i] == '.') {
        const size_t fractionEnd = skipDigits(s, i + 1);
        if (fractionEnd == i + 1) return false;  // "5." and "." are not numbers here
        digits = true;
        i = fractionEnd;
    }
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const size_t exponentEnd = skipDigits(s, i);
        if (exponentEnd == i) return false;
        i = exponentEnd;
    }
    return i == s.size();
}

double parseDecimal(std::string_view text) {
    // Bare digits, as a selection position is written, read at once without
    // trimming; anything else (blanks, a sign, a point) takes the full way.
    constexpr size_t kExactDigits = 15;  // a whole number this long is exact as a double
    if (!text.empty() && text.size() <= kExactDigits) {
        int64_t whole = 0;
        size_t d = 0;
        while (d < text.size() && isDigit(text[d])) {
            whole = whole * 10 + (text[d] - '0');
            ++d;
        }
        if (d == text.size()) return static_cast<double>(whole);
    }
    const std::string_view s = trimmed(text);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    const size_t unsignedStart = i;
    const size_t integerEnd = skipDigits(s, i);
    // A whole number of up to 15 digits needs no conversion either.
    if (integerEnd == s.size() && integerEnd > unsignedStart && integerEnd - unsignedStart <= kExactDigits) {
        int64_t whole = 0;
        for (size_t d = unsignedStart; d < integerEnd; ++d) {
            whole = whole * 10 + (s[d] - '0');
        }
        const double value = static_cast<double>(whole);
        return negative ? -value : value;
    }
    const std::string_view integer = s.substr(unsignedStart, integerEnd - unsignedStart);
    i = integerEnd;
    std::string_view fraction;
    if (i < s.size() && s[i] == '.') {
        const size_t fractionEnd = skipDigits(s, i + 1);
        fraction = s.substr(i + 1, fractionEnd - i - 1);
        if (fraction.empty()) {
            return 0.0;  // "5." and "." are not numbers here
        }
        i = fractionEnd;
    }
    if (integer.empty() && fraction.empty()) {
        return 0.0;
    }
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            negativeExponent = s[i] == '-';
            ++i;
        }
        const size_t exponentEnd = skipDigits(s, i);
        if (exponentEnd == i) {
            return 0.0;
        }
        exponent = readExponent(s.substr(i, exponentEnd - i), negativeExponent);
        i = exponentEnd;
    }
    if (i != s.size()) {
        return 0.0;
    }

    double value = 0.0;
    const auto result = std::from_chars(s.data() + unsignedStart, s.data() + s.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        value = leadingDecade(integer, fraction, exponent) > 0
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
    }
    return negative ? -value : value;
}

}  // namespace standin
