// The small readers under the parser: numbers, words, CSV rows and UTF-8 to
// Windows-1252, each over the cases where they are easy to get wrong.
#include <gtest/gtest.h>

#include "engine/csv_reader.h"
#include "sim/scenario/scenario_words.h"
#include "standin/values/windows1252.h"

namespace sim {
namespace {

using standin::decodeUtf8;
using standin::utf8ToWindows1252;
using standin::windows1252Byte;
using standin::windows1252Character;
using standin::windows1252ToUtf8;

// Pins down the forms that are easily let through by mistake: a leading zero does not mean octal
// (007 is 7), a capital X, a plus sign and a sign before hex are refused, and both ends of the
// 64-bit range are tried with the first value beyond the upper one.
TEST(ParseNumber, DecimalAndHexForms) {
    struct Case {
        const char* word;
        std::optional<int64_t> value;
    };
    const Case cases[] = {
        {"0", 0},           {"-0", 0},       {"42", 42},         {"-42", -42},     {"007", 7},
        {"0x1F", 31},       {"0xff", 255},   {"0x", std::nullopt}, {"-0x1", std::nullopt},
        {"0X1", std::nullopt}, {"+1", std::nullopt}, {"-", std::nullopt}, {"1a", std::nullopt},
        {"--1", std::nullopt}, {"1.5", std::nullopt}, {"", std::nullopt},
        {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt}, {"0x7FFFFFFFFFFFFFFF", INT64_MAX},
        {"0x8000000000000000", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseNumber(c.word), c.value) << c.word;
}

TEST(IsName, LettersDigitsUnderscoreFromALetter) {
    EXPECT_TRUE(isName("a"));
    EXPECT_TRUE(isName("Cust_no2"));
    // An underscore is fine later in a name, as in Cust_no2, but not at its start.
    EXPECT_FALSE(isName("_a"));
    EXPECT_FALSE(isName("2a"));
    EXPECT_FALSE(isName("a-b"));
    EXPECT_FALSE(isName(""));
}

TEST(SplitWords, BlanksTabsAndQuotedTexts) {
    std::vector<Word> words = splitWords(" \tshow  \"a b\\\"\\\\\\x00\" x\"y\t\"\" ");
    // ASSERT stops the test here, because the lines below index the words and would read past the
    // end of a shorter list.
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], (Word{false, "show"}));
    // The length is given because the text ends in a zero byte, at which a plain literal would
    // stop: a, blank, b, quote, backslash and zero make 6.
    EXPECT_EQ(words[1], (Word{true, std::string("a b\"\\\0", 6)}));
    EXPECT_EQ(words[2], (Word{false, "x\"y"}));
    // An empty quoted text still counts as a word, though blanks alone produce none.
    EXPECT_EQ(words[3], (Word{true, ""}));
    EXPECT_THROW(splitWords("\"abc\\"), WordError);
    EXPECT_THROW(splitWords("\"\\xg0\""), WordError);
}

TEST(ParseCsv, QuotesLineBreaksAndRowLines) {
    std::vector<engine::CsvRow> rows = engine::parseCsv("a,\"b,\"\"c\"\"\"\r\n\"x\r\ny\",\n,\n\"\",last");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].values, (std::vector<std::string>{"a", "b,\"c\""}));
    EXPECT_EQ(rows[0].line, 1);
    EXPECT_EQ(rows[1].values, (std::vector<std::string>{"x\r\ny", ""}));
    EXPECT_EQ(rows[1].line, 2);
    EXPECT_EQ(rows[2].values, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(rows[2].line, 4);
    EXPECT_EQ(rows[3].values, (std::vector<std::string>{"", "last"}));
    EXPECT_EQ(rows[3].line, 5);
    EXPECT_TRUE(engine::parseCsv("").empty());
    EXPECT_EQ(engine::parseCsv("a\n").size(), 1u);
}

TEST(Utf8ToWindows1252, EachCharacterToItsByte) {
    struct Case {
        const char* utf8;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"\xc3\xa9\xc3\xbf\xc2\xa0", "\xe9\xff\xa0"},            // Latin-1 range as is
        {"\xe2\x82\xac\xc5\xa0\xe2\x84\xa2\xc5\xb8", "\x80\x8a\x99\x9f"},  // the characters of 0x80-0x9F
        {"\xe2\x86\x92\xf0\x9f\x98\x80", "??"},                  // no byte for these
        {"\xc2\x81\xc2\x9d", "??"},                              // C1 controls have none either
        {"\xc0\xaf", std::nullopt},                              // overlong
        {"\xed\xa0\x80", std::nullopt},                          // surrogate
        {"\xf4\x90\x80\x80", std::nullopt},                      // past U+10FFFF
        {"\xc3", std::nullopt},                                  // cut short
        {"\x80", std::nullopt},                                  // stray continuation byte
        {"\xe2\x82x", std::nullopt},                             // bad continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(standin::utf8ToWindows1252(c.utf8), c.bytes) << c.utf8;
}

// Callers cut the character's bytes out by where `at` moved to, and step
// over a bad byte themselves: a failure must leave `at` where it was.
TEST(DecodeUtf8, MovesPastOneCharacterOrNotAtAll) {
    struct Case {
        std::string text;
        size_t at;
        std::optional<char32_t> character;
        size_t after;
    };
    const Case cases[] = {
        {"a\xc3\xa9", 1, U'\u00e9', 3},
        {"\xe2\x82\xac!", 0, U'\u20ac', 3},
        {"x\xf0\x9f\x98\x80", 1, U'\U0001F600', 5},
        {"\xe2\x82", 0, std::nullopt, 0},        // cut short at the end
        {"ab\x80", 2, std::nullopt, 2},           // stray continuation byte
        {"\xc0\xaf", 0, std::nullopt, 0},        // overlong
    };
    for (const auto& c : cases) {
        size_t at = c.at;
        EXPECT_EQ(standin::decodeUtf8(c.text, at), c.character) << c.text;
        EXPECT_EQ(at, c.after) << c.text;
    }
}

TEST(Windows1252, EveryByteRoundTripsThroughUtf8) {
    for (int b = 0; b < 256; ++b) {
        std::string byte(1, static_cast<char>(b));
        std::string utf8 = standin::windows1252ToUtf8(byte);
        bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        // The undefined bytes come out as C1 controls, which have no byte.
        EXPECT_EQ(standin::utf8ToWindows1252(utf8), undefined ? std::optional<std::string>("?") : byte) << b;
        if (!undefined) {
            EXPECT_EQ(standin::windows1252Byte(standin::windows1252Character(static_cast<uint8_t>(b))), b) << b;
        }
    }
    EXPECT_EQ(standin::windows1252ToUtf8("\x80 \xe9\x9f"), "\u20ac \u00e9\u0178");
    EXPECT_EQ(standin::windows1252Byte(U'\u0436'), std::nullopt);
    EXPECT_EQ(standin::windows1252Byte(U'\u0085'), std::nullopt);
}

}  // namespace
}  // namespace sim
