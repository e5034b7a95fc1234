// Bound values of the stand-in runtime: a host variable or a record field of
// one of three types, with the conversions a form runtime applies when one is
// read as text or number, assigned, cleared or compared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace standin {

enum class ValueType { String, Long, Real };

// Parses a decimal number as the runtime reads one from a text: surrounding
// blanks, an optional sign, digits with an optional fraction (or a fraction
// alone), an optional exponent. Anything else reads as 0.
double parseDecimal(std::string_view text);
// Whether parseDecimal reads the text as a number (rather than as 0 for
// anything else): for a loader that says when a value is not one.
bool isDecimalNumber(std::string_view text);

}  // namespace standin

// Global so that it is the same type as the opaque handle of the host interface.
struct BoundValue {
    standin::ValueType type = standin::ValueType::String;
    std::string bytes;       // String: exactly `size()` bytes
    int32_t longValue = 0;   // Long
    double realValue = 0.0;  // Real

    static BoundValue makeString(uint32_t length);  // blank, 1 <= length <= 65535
    static BoundValue makeLong();
    static BoundValue makeReal();

    // The text: a string's bytes unclipped; a long as %d; a real as %.15g.
    std::string text() const;
    // The same text without building a string: a string's own bytes, or a
    // number's text written into `scratch` (kNumberTextCapacity bytes).
    static constexpr size_t kNumberTextCapacity = 32;
    std::string_view textView(char* scratch) const;
    uint32_t textLength() const;
    uint32_t clippedLength() const;
    // Copies up to `capacity` bytes of the text; returns its full length.
    uint32_t copyText(char* out, uint32_t capacity) const;
    double real() const;

    void assignText(std::string_view text);
    void assignInteger(int64_t number);  // a long's form when the target is a string
    void assignReal(double number);      // a real's form when the target is a string
    void assign(const BoundValue& source);
    void clear(int how);  // 0 blank, -1 lowest, +1 highest
    bool holdsValue() const;
    // 0 when equal, negative or positive otherwise.
    int compare(const BoundValue& other) const;
    int compareReal(double number) const;
};
