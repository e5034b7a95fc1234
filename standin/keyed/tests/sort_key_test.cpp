// Sort keys order as the keys do, for every type, and the memory store's
// order prefix is their first eight bytes.
#include "standin/keyed/sort_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "standin/keyed/record_codec.h"

namespace {

using standin::ValueType;

std::string keyOf(const BoundValue& value, bool nocase, uint32_t width) {
    std::string key;
    standin::sortKeyOfValue(value, nocase, width, key);
    return key;
}

std::string stored(const BoundValue& value) {
    std::string bytes(standin::storedWidth(value), '\0');
    standin::encodeField(value, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
}

// Values in ascending key order (equal neighbours marked), for one type.
struct Ladder {
    const char* name;
    std::vector<BoundValue> values;
    std::vector<bool> equalToPrevious;
    bool nocase = false;
};

BoundValue real(double v) {
    BoundValue b = BoundValue::makeReal();
    b.realValue = v;
    return b;
}

BoundValue integer(int32_t v) {
    BoundValue b = BoundValue::makeLong();
    b.longValue = v;
    return b;
}

BoundValue text(const std::string& t, uint32_t width, bool raw = false) {
    BoundValue b = BoundValue::makeString(width);
    if (raw) {
        b.bytes = t;
        b.bytes.resize(width, ' ');
    } else {
        b.assignText(t);
    }
    return b;
}

TEST(SortKey, BytewiseOrderIsTheKeysOrder) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Ladder> ladders = {
        {"reals",
         {real(nan), real(-inf), real(-1e300), real(-0.5), real(-1e-310), real(-0.0), real(0.0), real(1e-310),
          real(0.1), real(2.5), real(1e300), real(inf)},
         {false, false, false, false, false, false, true, false, false, false, false, false}},
        {"longs",
         {integer(std::numeric_limits<int32_t>::min()), integer(-256), integer(-1), integer(0), integer(1),
          integer(255), integer(256), integer(std::numeric_limits<int32_t>::max())},
         {false, false, false, false, false, false, false, false}},
        // A string N is compared blank-padded: "AB" + chr(0) is below "AB".
        {"strings",
         {text(std::string("AB\0", 3), 12, true), text("AB\x01", 12, true), text("AB", 12), text("ABC", 12),
          text("ABCDEFGHIJ", 12), text("ABCDEFGHIJK", 12), text("abc", 12), text("\xE9t\xE9", 12),
          text("\xFF", 12)},
         {false, false, false, false, false, false, false, false, false}},
        {"nocase strings",
         {text("abc", 12), text("ABC", 12), text("abcdefghijk", 12), text("ABCDEFGHIJL", 12),
          text("\x9A" "a", 12), text("\x8A" "B", 12), text("\xE9t", 12), text("\xC9T", 12), text("\xFF", 12)},
         {false, true, false, false, false, false, false, true, false},
         true},
    };
    for (const Ladder& ladder : ladders) {
        SCOPED_TRACE(ladder.name);
        for (size_t i = 0; i < ladder.values.size(); ++i) {
            const BoundValue& v = ladder.values[i];
            const uint32_t width = standin::storedWidth(v);
            const std::string key = keyOf(v, ladder.nocase, width);
            ASSERT_EQ(key.size(), standin::sortKeyWidth(v.type, width));
            // The same bytes from the stored value, and the prefix is its start.
            std::string fromStored(key.size(), '\0');
            standin::sortKeyOfStored(v.type, ladder.nocase, stored(v).data(), width, fromStored.data());
            EXPECT_EQ(fromStored, key) << i;
            EXPECT_EQ(standin::orderPrefix(v.type, ladder.nocase, stored(v).data(), width),
                      standin::sortKeyPrefix(key))
                << i;
            if (i == 0) continue;
            const std::string below = keyOf(ladder.values[i - 1], ladder.nocase, width);
            if (ladder.equalToPrevious[i]) {
                EXPECT_EQ(below, key) << i;
            } else {
                EXPECT_LT(below, key) << i;  // std::string compares as unsigned bytes
            }
            EXPECT_EQ(standin::compareStored(v.type, ladder.nocase, stored(ladder.values[i - 1]).data(),
                                             stored(v).data(), width),
                      ladder.equalToPrevious[i] ? 0 : -1)
                << i;
        }
    }
}

TEST(SortKey, APrefixKeyIsTheLowestKeyBeginningWithIt) {
    EXPECT_EQ(standin::sortKeyOfPrefix("ab", true, 4), std::string("AB\0\0", 4));
    EXPECT_EQ(standin::sortKeyOfPrefix("ab", false, 4), std::string("ab\0\0", 4));
    EXPECT_EQ(standin::sortKeyOfPrefix("abcdef", false, 4), "abcd");
    EXPECT_LT(standin::sortKeyOfPrefix("AB", false, 4), keyOf(text(std::string("AB\0", 3), 4, true), false, 4));
}

// The stored form against the padded one, over every string of a small
// width made of the bytes where it decides: the lowest, the two it escapes
// (below the blank), the blank and the highest.
TEST(SortKey, AStoredKeyOrdersExactlyAsThePaddedOne) {
    constexpr uint32_t kWidth = 5;
    const std::string alphabet("\x00\x1E\x1F\x20\xFF", 5);
    std::vector<std::string> padded;
    std::string value(kWidth, ' ');
    const auto fill = [&](auto&& self, uint32_t at) -> void {
        if (at == kWidth) {
            padded.push_back(value);
            return;
        }
        for (char c : alphabet) {
            value[at] = c;
            self(self, at + 1);
        }
    };
    fill(fill, 0);
    std::vector<std::string> stored;
    size_t longest = 0;
    for (const std::string& key : padded) {
        stored.push_back(standin::storedSortKey(ValueType::String, key));
        longest = std::max(longest, stored.back().size());
    }
    const auto sign = [](int c) { return (c > 0) - (c < 0); };
    for (size_t a = 0; a < padded.size(); ++a) {
        for (size_t b = 0; b < padded.size(); ++b) {
            const int want = sign(padded[a].compare(padded[b]));
            ASSERT_EQ(sign(stored[a].compare(stored[b])), want) << a << " " << b;
            // None is a prefix of another.
            if (a != b) {
                ASSERT_NE(stored[b].compare(0, stored[a].size(), stored[a]), 0) << a << " " << b;
            }
        }
    }
    // Text costs one byte more than its length, blanks at the end nothing.
    EXPECT_EQ(standin::storedSortKey(ValueType::String, "AB   "), "AB\x1F");
    EXPECT_EQ(standin::storedSortKey(ValueType::String, "A B  "), "A B\x1F");
    EXPECT_EQ(standin::storedSortKey(ValueType::String, std::string(65535, ' ')), "\x1F");
    EXPECT_EQ(standin::storedSortKey(ValueType::String, "A \t"), "A\x1E\x03\t\x1F");
    EXPECT_LE(longest, 2 * kWidth + 1);
    // Numbers are kept as they are.
    EXPECT_EQ(standin::storedSortKey(ValueType::Long, std::string("\x80\0\0\x01", 4)), std::string("\x80\0\0\x01", 4));
}

// The import's one-step form gives exactly the two steps' key: over every
// value of up to four bytes of those that decide (blank, the escaped bytes,
// a lower-case letter, é, the lowest and highest), held in a shorter, an
// equal and a wider field, for either case rule; and for numbers.
TEST(SortKey, TheOneStepStoredKeyIsTheTwoSteps) {
    const std::string alphabet("\x00\x1E\x1F\x20" "a\xE9\xFF", 7);
    std::vector<std::string> texts{""};
    for (size_t length = 1; length <= 4; ++length) {
        const size_t from = texts.size();
        for (size_t i = 0; i < from; ++i) {
            if (texts[i].size() != length - 1) continue;
            for (char c : alphabet) texts.push_back(texts[i] + c);
        }
    }
    std::string twoSteps, oneStep;
    for (const std::string& t : texts) {
        for (uint32_t width : {3u, 4u, 6u}) {
            const BoundValue value = text(t, std::max<uint32_t>(width, 4), true);
            for (bool nocase : {false, true}) {
                standin::sortKeyOfValue(value, nocase, width, twoSteps);
                twoSteps = standin::storedSortKey(ValueType::String, twoSteps);
                standin::storedSortKeyOfValue(value, nocase, width, oneStep);
                ASSERT_EQ(oneStep, twoSteps) << testing::PrintToString(t) << " width " << width << " nocase " << nocase;
            }
        }
    }
    for (const BoundValue& number : {integer(-7), integer(0), real(-0.0), real(2.5), real(std::nan(""))}) {
        standin::storedSortKeyOfValue(number, true, 0, oneStep);
        EXPECT_EQ(oneStep, standin::storedSortKey(number.type, keyOf(number, true, 0)));
    }
}

}  // namespace
