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

// UTF-8: each well-formed character takes Unicode's simple capital when it
// has as many bytes; nothing else changes, so a text keeps its length.
TEST(UpperCase, InUtf8MapsWholeCharactersOfTheSameLength) {
    struct Case {
        const char* text;
        const char* upper;
    };
    const Case cases[] = {
        {"łódź", "ŁÓDŹ"},            // Polish, two-byte letters
        {"istanbul ı", "ISTANBUL ı"},  // the dotless ı's capital I is one byte: kept
        {"İ", "İ"},                  // already a capital
        {"straße", "STRAßE"},        // ß has no capital of one character
        {"ŉ", "ŉ"},                  // nor has ŉ
        {"σς Σ", "ΣΣ Σ"},            // both small sigmas
        {"жёлтый", "ЖЁЛТЫЙ"},        // Cyrillic
        {"北京 abc", "北京 ABC"},     // no case, three bytes
        {"ÿ", "Ÿ"},                  // U+00FF to U+0178, both two bytes
        {"\xf0\x90\x90\xa8", "\xf0\x90\x90\x80"},  // Deseret, four bytes
        {"a\xc5", "A\xc5"},          // cut short: left alone
        {"\xc0\xaf\xff z", "\xc0\xaf\xff Z"},  // overlong and invalid bytes: left alone
        {"\xed\xa0\x80q", "\xed\xa0\x80Q"},    // a surrogate's bytes: left alone
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        standin::upperInPlace(text.data(), text.size(), standin::Charset::Utf8);
        EXPECT_EQ(text, c.upper) << c.text;
    }
    // Windows-1252 is untouched by the choice of function.
    std::string latin("m\xfc", 2);
    standin::upperInPlace(latin.data(), latin.size(), standin::Charset::Windows1252);
    EXPECT_EQ(latin, std::string("M\xdc", 2));
}

TEST(Characters, AreWholeSequencesInUtf8AndBytesOtherwise) {
    using standin::Charset;
    const std::string text = "aó€\xf0\x9f\x98\x80\xc5z";  // 1, 2, 3, 4 bytes, a cut lead, 1
    struct Case {
        size_t at;
        size_t length;        // of the character that starts at `at`
        size_t previous;      // where the one ending at `at` starts
    };
    const Case cases[] = {
        {0, 1, 0}, {1, 2, 0}, {3, 3, 1}, {6, 4, 3}, {10, 1, 6}, {11, 1, 10}, {12, 1, 11},
        {2, 1, 1},  // a continuation byte on its own
    };
    for (const Case& c : cases) {
        EXPECT_EQ(standin::characterLength(text, c.at, Charset::Utf8), c.length) << c.at;
        EXPECT_EQ(standin::previousCharacterStart(text, c.at, Charset::Utf8), c.previous) << c.at;
        EXPECT_EQ(standin::characterLength(text, c.at, Charset::Windows1252), 1u) << c.at;
        EXPECT_EQ(standin::previousCharacterStart(text, c.at, Charset::Windows1252), c.at == 0 ? 0 : c.at - 1);
    }
    EXPECT_EQ(standin::charsetNamed("UTF-8"), Charset::Utf8);
    EXPECT_EQ(standin::charsetNamed("windows-1252"), Charset::Windows1252);
    EXPECT_EQ(standin::charsetNamed("latin1"), std::nullopt);
    EXPECT_STREQ(standin::charsetName(Charset::Utf8), "utf-8");
}
