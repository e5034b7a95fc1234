// Fixed-length, blank-padded texts as the lookup routines keep them, and the
// few operations on them. Everything lives in the caller's storage: a
// keystroke makes no heap allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/host_runtime.h"

namespace lookup {

constexpr char kBlank = ' ';

template <size_t N>
struct FixedText {
    char bytes[N];

    FixedText() { blank(); }
    void blank() { std::memset(bytes, kBlank, N); }
    static constexpr size_t size() { return N; }

    // The first `count` bytes of `from` (blank-padded to N, cut at N).
    void assign(const char* from, size_t count) {
        if (count > N) count = N;
        std::memcpy(bytes, from, count);
        std::memset(bytes + count, kBlank, N - count);
    }
    // Keeps the first `count` bytes and blanks the rest.
    void cut(size_t count) {
        if (count < N) std::memset(bytes + count, kBlank, N - count);
    }
};

// Length without trailing blanks.
size_t clippedLength(const char* text, size_t length);

// True when the text holds only blanks (or nothing).
bool isBlank(const char* text, size_t length);

// Compares two texts the host's way, the shorter padded with blanks.
bool textsEqual(const char* a, size_t aLength, const char* b, size_t bLength);

// Reads a bound value's text into `out`, cut or blank-padded to `length`.
// Returns the value's full (unclipped) text length.
uint32_t readText(const BoundValue* value, char* out, uint32_t length);

template <size_t N>
uint32_t readText(const BoundValue* value, FixedText<N>& out) {
    return readText(value, out.bytes, static_cast<uint32_t>(N));
}

// The full (unclipped) length of a bound value's text.
uint32_t textLength(const BoundValue* value);

// Decimal integer text (optional surrounding blanks, optional sign, digits).
// Anything else counts as 0; values beyond 64 bits saturate.
int64_t parseDecimalInteger(const char* text, size_t length);

// Writes `value` in decimal into `out` (at least 21 bytes); returns the length.
size_t formatDecimal(int64_t value, char* out);

}  // namespace lookup
