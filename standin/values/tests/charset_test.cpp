/*
 * Pins down how bytes of the host's character set are capitalised, stripped of blanks and
 * compared. Chosen pairs fix the exact capitals, and a sweep over the 256 byte values then checks
 * that nothing outside the small letters moves. The text cases separate the blank from other bytes
 * that look empty, such as NUL and tab.
 */
#include "standin/values/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using standin::clipped;
using standin::compareBlankPadded;
using standin::trimmed;
using standin::upperByte;

TEST(UpperCase, MapsExactlyTheLettersOfTheCharacterSet) {
    struct Case {
        int byte;
        int upper;
    };
    // Small letters lie 0x20 above their capitals, or 0x10 in the 0x80 block (0x9A gives 0x8A).
    // 0xF7 and 0xFF sit among the letters yet must stay as they are.
    const Case cases[] = {
        {'a', 'A'},  {'z', 'Z'},  {'A', 'A'},  {'Z', 'Z'},  {'`', '`'},  {'{', '{'},  {'0', '0'},
        {0xE0, 0xC0}, {0xE9, 0xC9}, {0xF6, 0xD6}, {0xF7, 0xF7}, {0xF8, 0xD8}, {0xFE, 0xDE}, {0xFF, 0xFF},
        {0xDF, 0xDF}, {0xC0, 0xC0}, {0xD7, 0xD7}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0x9F, 0x9F},
        {0x9B, 0x9B}, {0x9D, 0x9D}, {0x8A, 0x8A}, {0x00, 0x00}, {0x20, 0x20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(upperByte(static_cast<uint8_t>(c.byte)), c.upper) << "byte " << c.byte;
    }
}

TEST(UpperCase, IsIdempotentAndTouchesOnlySmallLetters) {
    for (int b = 0; b < 256; ++b) {
        const uint8_t u = upperByte(static_cast<uint8_t>(b));
        EXPECT_EQ(upperByte(u), u) << "byte " << b;
        if (u != b) {
            const bool small = (b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE) || b == 0x9A ||
                               b == 0x9C || b == 0x9E;
            EXPECT_TRUE(small) << "byte " << b << " changed";
        }
    }
    // The explicit length counts bytes: 0xFC is one byte here, so the text has seven.
    EXPECT_EQ(standin::upperText(std::string("m\xfcller!", 7)), std::string("M\xdcLLER!", 7));
}

TEST(Texts, ClipAndTrimRemoveOnlyBlanks) {
    EXPECT_EQ(clipped("AB  "), "AB");
    EXPECT_EQ(clipped("  AB"), "  AB");
    EXPECT_EQ(clipped("    "), "");
    // Without the length the literal would end at its NUL, and the case would not show that a
    // trailing NUL survives.
    EXPECT_EQ(clipped(std::string("AB\0", 3)), std::string("AB\0", 3));
    EXPECT_EQ(clipped("A\tB\t"), "A\tB\t");
    EXPECT_EQ(trimmed("  12  "), "12");
    EXPECT_EQ(trimmed("   "), "");
}

TEST(Texts, CompareUnsignedWithTheShorterBlankPadded) {
    struct Case {
        std::string a, b;
        int sign;
    };
    const Case cases[] = {
        {"AB", "AB   ", 0},
        {"", "   ", 0},
        {"AB", std::string("AB\x01", 3), 1},  // the pad blank is above 0x01
        {"AB", "AB!", -1},                     // and below '!'
        {"\xE9", "z", 1},                      // bytes are unsigned
        {"ABC", "ABD", -1},
        {"b", "a", 1},
    };
    for (const Case& c : cases) {
        const int got = compareBlankPadded(c.a, c.b);
        // Reduced to -1, 0 or 1, since only the sign of the result is checked, not its size.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
        const int back = compareBlankPadded(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

}  // namespace
