/*
 * Checks decimal parsing and the reading, assigning, clearing and comparing of bound values,
 * mostly through tables of inputs and expected results. Small builders make a value of a given
 * type, a test applies one operation, and the outcome is usually read back through text(), so
 * number formatting is exercised along the way. Where 15 digits would hide a difference, the
 * stored field is checked instead. The failure messages name the input, since many cases share one
 * assertion.
 */
#include "standin/values/bound_value.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using standin::parseDecimal;
using standin::ValueType;

constexpr int32_t kLongMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kLongMax = std::numeric_limits<int32_t>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

// With the default empty text the string is left wholly blank. A text longer than n is cut by
// assignText.
BoundValue str(uint32_t n, std::string_view text = {}) {
    BoundValue v = BoundValue::makeString(n);
    v.assignText(text);
    return v;
}

// Sets the field directly, so a starting value does not pass through the assignments being tested.
BoundValue lng(int32_t value) {
    BoundValue v = BoundValue::makeLong();
    v.longValue = value;
    return v;
}

BoundValue real(double value) {
    BoundValue v = BoundValue::makeReal();
    v.realValue = value;
    return v;
}

// compare promises just the sign of its result, so the tests reduce it to -1, 0 or 1 before
// matching.
int sign(int x) { return (x > 0) - (x < 0); }

// isDecimalNumber says which texts parseDecimal reads as a number rather
// than as 0 for anything else.
TEST(ParseDecimal, AcceptsOnlyAWholeDecimalNumber) {
    // The number flag tells a true zero such as "0" from a text that merely reads as 0, such as
    // "abc".
    struct Case {
        const char* text;
        double value;
        bool number;
    };
    // "1e-999" is still a number although it underflows to 0, and "\t5" is not one, because a tab
    // is no blank here. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it rounds to
    // the even neighbour ending in 2. "-0.0" matches 0 since the two zeros compare equal, so its
    // sign is not checked.
    const Case cases[] = {
        {"42", 42, true},      {"  -3.5  ", -3.5, true}, {"+7", 7, true},        {".5", 0.5, true},
        {"-.25", -0.25, true}, {"1e3", 1000, true},      {"1E+3", 1000, true},   {"2.5e-1", 0.25, true},
        {"00012", 12, true},   {"0", 0, true},           {"-0.0", 0, true},      {"1e-999", 0, true},
        {"5.", 0, false},      {".", 0, false},          {"", 0, false},         {"    ", 0, false},
        {"1 2", 0, false},     {"12abc", 0, false},      {"0x10", 0, false},     {"e5", 0, false},
        {"1e", 0, false},      {"1e+", 0, false},        {"--1", 0, false},      {"+-1", 0, false},
        {"\t5", 0, false},     {"1,5", 0, false},        {"- 1", 0, false},      {"inf", 0, false},
        {"nan", 0, false},     {"1.5e2x", 0, false},     {"+", 0, false},        {"-.e1", 0, false},
        // Around the whole numbers read digit by digit: blanks and more
        // digits than a double holds exactly take the general way.
        {"42  ", 42, true},    {"999999999999999", 999999999999999.0, true},
        {"9007199254740993", 9007199254740992.0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseDecimal(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(standin::isDecimalNumber(c.text), c.number) << '"' << c.text << '"';
    }
}

TEST(ParseDecimal, OutOfRangeGoesToInfinityOrZero) {
    EXPECT_EQ(parseDecimal("1e999"), kInf);
    EXPECT_EQ(parseDecimal("-1e999"), -kInf);
    // Nine zeros follow the point before the 1, so leadingDecade gives -9 - 400 = -409, which
    // means underflow.
    EXPECT_EQ(parseDecimal("0.0000000001e-400"), 0.0);
    EXPECT_EQ(parseDecimal(std::string(400, '9')), kInf);
    // The exponent alone is negative, yet the number is 1e350: 401 integer digits less 50 leave
    // 351, above zero, so it is an overflow.
    EXPECT_EQ(parseDecimal("1" + std::string(400, '0') + "e-50"), kInf);
    EXPECT_EQ(parseDecimal("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(parseDecimal("1e-310"), 1e-310);  // subnormal, still a number
}

TEST(BoundValueText, EachTypeHasItsForm) {
    struct Case {
        BoundValue value;
        std::string text;
    };
    // The sum 0.1 + 0.2 is slightly above 0.3, and 15 digits round that away. 1e20 turns to
    // exponent form because its exponent reaches the precision of 15. Negative zero keeps its sign
    // in the text.
    const Case cases[] = {
        {str(5, "ab"), "ab   "},
        {lng(-42), "-42"},
        {lng(kLongMin), "-2147483648"},
        {real(0.1 + 0.2), "0.3"},
        {real(2.5), "2.5"},
        {real(1e20), "1e+20"},
        {real(123456789012345678.0), "1.23456789012346e+17"},
        {real(-0.0), "-0"},
        {real(1.0 / 3), "0.333333333333333"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.text(), c.text);
        // The padding counts: "ab" in 5 bytes has length 5.
        EXPECT_EQ(c.value.textLength(), c.text.size());
    }
}

TEST(BoundValueText, ClippedLengthAndCopyRespectCapacity) {
    const BoundValue v = str(6, "ab");
    EXPECT_EQ(v.clippedLength(), 2u);
    EXPECT_EQ(str(3).clippedLength(), 0u);

    char out[8];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(v.copyText(out, 3), 6u);
    // The fourth byte is still '#', which shows that copyText neither passes the capacity nor adds
    // an ending 0x00.
    EXPECT_EQ(std::string(out, 4), "ab #");
    EXPECT_EQ(v.copyText(nullptr, 0), 6u);

    std::memset(out, '#', sizeof out);
    EXPECT_EQ(lng(-123).copyText(out, 2), 4u);
    EXPECT_EQ(std::string(out, 3), "-1#");
}

TEST(BoundValueText, StringsHoldOneTo65535Bytes) {
    EXPECT_THROW(BoundValue::makeString(0), std::invalid_argument);
    EXPECT_THROW(BoundValue::makeString(65536), std::invalid_argument);
    EXPECT_EQ(BoundValue::makeString(65535).textLength(), 65535u);
}

TEST(BoundValueReal, StringsReadTheirDecimalNumber) {
    // The string holds " 12.5" and three padding blanks; blanks at both ends are ignored, whereas
    // the one inside "12 x" makes it no number.
    EXPECT_EQ(str(8, " 12.5").real(), 12.5);
    EXPECT_EQ(str(8, "12 x").real(), 0.0);
    EXPECT_EQ(lng(-7).real(), -7.0);
    EXPECT_EQ(real(0.25).real(), 0.25);
}

TEST(BoundValueAssign, TextIsCutPaddedOrReadAsANumber) {
    struct Case {
        BoundValue target;
        const char* text;
        std::string expected;
    };
    // The longs and reals start at 9, so an expected "0" proves that the unreadable text was
    // stored as 0 and not skipped. "1e999" parses to infinity, which then clamps to the highest
    // long.
    const Case cases[] = {
        {str(3), "abcdef", "abc"},
        {str(5), "ab", "ab   "},
        {str(5, "xxxxx"), "", "     "},
        {lng(9), "12.9", "12"},
        {lng(9), "-12.9", "-12"},
        {lng(9), "abc", "0"},
        {lng(9), "1e10", "2147483647"},
        {lng(9), "-1e10", "-2147483648"},
        {lng(9), "1e999", "2147483647"},
        {real(9), " 2.5 ", "2.5"},
        {real(9), "x", "0"},
    };
    // Copies each case, because the assignment changes the target and the table is const.
    for (Case c : cases) {
        c.target.assignText(c.text);
        EXPECT_EQ(c.target.text(), c.expected) << '"' << c.text << '"';
    }
}

TEST(BoundValueAssign, IntegersClampIntoALongAndPrintIntoAString) {
    struct Case {
        BoundValue target;
        int64_t number;
        std::string expected;
    };
    const Case cases[] = {
        {lng(0), 5'000'000'000, "2147483647"},
        {lng(0), -5'000'000'000, "-2147483648"},
        {lng(0), -7, "-7"},
        {str(4), 12345, "1234"},
        {str(6), -7, "-7    "},
        {real(0), 3, "3"},
    };
    for (Case c : cases) {
        c.target.assignInteger(c.number);
        EXPECT_EQ(c.target.text(), c.expected) << c.number;
    }
}

TEST(BoundValueAssign, RealsTruncateTowardZeroIntoALong) {
    struct Case {
        double number;
        int32_t expected;
    };
    // 2147483647.9 meets the upper bound test and -2147483648.9 the lower one, so neither reaches
    // the cast. Both land where truncation would put them.
    const Case cases[] = {
        {2.9, 2},           {-2.9, -2},          {0.999, 0},          {-0.999, 0},
        {std::nan(""), 0},  {kInf, kLongMax},    {-kInf, kLongMin},   {3e9, kLongMax},
        {-3e9, kLongMin},   {2147483647.9, kLongMax}, {-2147483648.9, kLongMin},
    };
    for (const Case& c : cases) {
        // 99 is not among the expected results, so an assignment that did nothing would fail.
        BoundValue v = lng(99);
        v.assignReal(c.number);
        EXPECT_EQ(v.longValue, c.expected) << c.number;
    }
}

TEST(BoundValueAssign, RealsPrintIntoAStringAndStayExactInAReal) {
    BoundValue s = str(8);
    s.assignReal(0.1);
    EXPECT_EQ(s.text(), "0.1     ");
    // Replaces the whole value, length included, unlike the assign methods, which keep the
    // target's length. "1234.5" is then cut to 3 bytes.
    s = str(3);
    s.assignReal(1234.5);
    EXPECT_EQ(s.text(), "123");
    BoundValue r = real(0);
    r.assignReal(0.1 + 0.2);
    // Compares the field, since text() would show "0.3" for a neighbouring double as well.
    EXPECT_EQ(r.realValue, 0.1 + 0.2);
}

TEST(BoundValueAssign, FromAnotherBoundValue) {
    struct Case {
        BoundValue target;
        BoundValue source;
        std::string expected;
    };
    const Case cases[] = {
        {str(5), lng(-42), "-42  "},
        {str(5), real(2.5), "2.5  "},
        {str(3), str(6, "abcdef"), "abc"},
        {str(6), str(2, "ab"), "ab    "},
        {lng(0), real(7.9), "7"},
        {lng(0), real(-1e12), "-2147483648"},
        {lng(0), str(6, " 12 "), "12"},
        {lng(0), str(6, "12.5"), "12"},
        {lng(0), lng(kLongMin), "-2147483648"},
        {real(0), lng(-3), "-3"},
        {real(0), str(4, "abc"), "0"},
        {real(0), str(6, "1e3"), "1000"},
    };
    for (Case c : cases) {
        c.target.assign(c.source);
        EXPECT_EQ(c.target.text(), c.expected) << "from " << c.source.text();
    }
    // Assigning a value to itself must leave both its content and its padding alone.
    BoundValue self = str(4, "ab");
    self.assign(self);
    EXPECT_EQ(self.text(), "ab  ");
}

TEST(BoundValueClear, BlankLowestHighest) {
    struct Case {
        BoundValue value;
        int how;
        std::string expected;
    };
    // The expected bytes are built by count, because a literal holding 0x00 would end at the first
    // one when turned into a string.
    const Case cases[] = {
        {str(3, "abc"), 0, "   "},
        {str(3, "abc"), -1, std::string(3, '\x00')},
        {str(3, "abc"), 1, std::string(3, '\xFF')},
        {lng(5), 0, "0"},
        {lng(5), -1, "-2147483648"},
        {lng(5), 1, "2147483647"},
    };
    for (Case c : cases) {
        c.value.clear(c.how);
        EXPECT_EQ(c.value.text(), c.expected) << "how " << c.how;
    }
    // Reals are checked by field: at 15 digits DBL_MAX prints as 1.79769313486232e+308, which is
    // rounded up and no longer the same number.
    BoundValue r = real(5);
    r.clear(-1);
    EXPECT_EQ(r.realValue, -DBL_MAX);
    r.clear(1);
    EXPECT_EQ(r.realValue, DBL_MAX);
    r.clear(0);
    EXPECT_EQ(r.realValue, 0.0);
}

TEST(BoundValueHoldsValue, NotBlankAndNotZero) {
    EXPECT_FALSE(str(4).holdsValue());
    EXPECT_TRUE(str(4, "   x").holdsValue());
    BoundValue zeros = str(2);
    zeros.clear(-1);
    EXPECT_TRUE(zeros.holdsValue());  // 0x00 is not a blank
    EXPECT_FALSE(lng(0).holdsValue());
    EXPECT_TRUE(lng(-1).holdsValue());
    EXPECT_FALSE(real(0.0).holdsValue());
    EXPECT_FALSE(real(-0.0).holdsValue());
    // The test against zero has no tolerance, so even a tiny real counts as a value.
    EXPECT_TRUE(real(1e-300).holdsValue());
}

TEST(BoundValueCompare, NumbersNumericallyOtherwiseByPaddedText) {
    struct Case {
        BoundValue a;
        BoundValue b;
        int sign;
    };
    // "AB" is above "AB\x01" because its padding blank, 0x20, is compared with 0x01. "\xE9" is
    // above "z" only when bytes are taken as unsigned, 233 against 122; as signed chars the order
    // would turn round.
    const Case cases[] = {
        {lng(5), real(5.0), 0},
        {lng(2), real(10), -1},          // as text "2" would be above "10"
        {lng(-1), lng(1), -1},
        {real(-0.0), real(0.0), 0},
        {str(4, "2"), lng(10), 1},       // a string makes it a text comparison
        {str(4, "5"), lng(5), 0},
        {str(2, "AB"), str(5, "AB"), 0},
        {str(2, "AB"), str(3, "AB\x01"), 1},
        {str(1, "\xE9"), str(1, "z"), 1},
        {str(3, "abc"), str(3, "abd"), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(c.a.compare(c.b)), c.sign) << c.a.text() << " vs " << c.b.text();
        // The swapped comparison must give the opposite sign. This holds for the table because it
        // has no NaN, which gives 1 in both orders.
        EXPECT_EQ(sign(c.b.compare(c.a)), -c.sign) << c.b.text() << " vs " << c.a.text();
    }
}

TEST(BoundValueCompare, WithARealUsesTheValuesNumber) {
    // compare with a real of 3.5 would differ here, as it would set the leading blank against '3'.
    EXPECT_EQ(str(5, " 3.5").compareReal(3.5), 0);
    EXPECT_EQ(str(5, "abc").compareReal(0), 0);
    EXPECT_LT(lng(3).compareReal(3.5), 0);
    EXPECT_GT(real(4).compareReal(3.5), 0);
    EXPECT_NE(real(std::nan("")).compareReal(std::nan("")), 0);
}

}  // namespace
