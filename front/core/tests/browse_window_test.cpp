// The windowed browse of a pick list: it opens on the entry's record or the
// first one that begins with a typed text, finds what a look at every record
// would find, grows and shrinks at either end, and reads only the rows it
// holds, however long the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "front/core/browse_window.h"
#include "front/core/testing/browse_window_probe.h"
#include "standin/values/charset.h"

namespace front {
namespace {

// Keys with bytes below and above the blank, duplicates, letter case and
// Windows-1252 letters, added out of key order.
class OddKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        file.addField("name", BoundValue::makeString(6));
        file.addField("n", BoundValue::makeLong());
        nocase = file.addKey("byname", 0, true);
        keepsCase = file.addKey("bycase", 0, false);
        int n = 0;
        for (const auto& name : names) {
            file.field(0).assignText(name);
            file.field(1).assignInteger(++n);
            file.appendBuffer();
        }
    }

    // Every record of the key, in order.
    std::vector<std::string> everyName(FileKey* key) {
        BrowseWindow all(file, key);
        all.openAtEnd(false, 0);
        while (all.grow(true, 100) > 0) {
        }
        std::vector<std::string> out;
        for (size_t row = 0; row < all.size(); ++row) out.push_back(all.value(row, 0));
        return out;
    }

    KeyedFile file{"odd"};
    FileKey* nocase = nullptr;
    FileKey* keepsCase = nullptr;
    const std::vector<std::string> names{"ab\x01", "ab",     "AB",   "ab c", "a",  std::string("ab\0", 3),
                                         "\xe5ke",  "\xc5sa", "b",    "",     "\xff", "Ab c", "aB"};
};

TEST_F(OddKeys, APrefixOpensOnTheFirstRecordThatBeginsWithIt) {
    for (FileKey* key : {nocase, keepsCase}) {
        const std::vector<std::string> inOrder = everyName(key);
        ASSERT_EQ(inOrder.size(), names.size());
        for (const std::string& typed : std::vector<std::string>{
                 "a", "ab", "AB ", "ab c", "ab\x01", std::string("ab\0", 3), "\xe5", "\xc5s", "b", "c", "\xff",
                 " ", "abc", "ab   "}) {
            // What a look at every record finds.
            const std::string wanted = standin::upperText(typed);
            auto byLooking = std::find_if(inOrder.begin(), inOrder.end(), [&](std::string name) {
                name = standin::upperText(name);
                name.resize(std::max(name.size(), wanted.size()), ' ');
                return name.compare(0, wanted.size(), wanted) == 0;
            });
            BrowseWindow window(file, key);
            std::optional<size_t> row = window.openOnPrefix(typed, 3);
            ASSERT_EQ(row.has_value(), byLooking != inOrder.end()) << typed;
            if (!row) continue;
            // The row and the rows around it are the key's, in order.
            const size_t at = static_cast<size_t>(byLooking - inOrder.begin());
            EXPECT_EQ(*row, std::min<size_t>(at, 3)) << typed;
            for (size_t i = 0; i < window.size(); ++i) {
                EXPECT_EQ(window.value(i, 0), inOrder[at - *row + i]) << typed;
            }
        }
    }
}

TEST_F(OddKeys, TheEntrysTextOpensOnItsFirstRecordElseOnTheFirst) {
    struct Case {
        const char* text;
        FileKey* key;
        int record;  // the n of the record opened on
    };
    const Case cases[] = {
        {"AB", nocase, 2},       // "ab", "AB" and "aB" are one key value: the first by record number
        {"AB", keepsCase, 3},
        {"ab  ", keepsCase, 2},  // blank-padded
        {"aB", keepsCase, 13},
        {"\xc5KE", nocase, 7},   // the host's upper case of \xe5
        {"zz", nocase, 0},       // none: the first record
        {"", nocase, 0},
    };
    for (const auto& c : cases) {
        BrowseWindow window(file, c.key);
        size_t row = window.openOn(c.text, 2);
        if (c.record == 0) {
            EXPECT_EQ(row, 0u) << c.text;
            EXPECT_TRUE(window.atStart());
            EXPECT_EQ(window.value(0, 0), everyName(c.key).front());
        } else {
            EXPECT_EQ(window.value(row, 1), std::to_string(c.record)) << c.text;
        }
    }
}

TEST_F(OddKeys, GrowsAndShrinksAtEitherEnd) {
    BrowseWindow window(file, nocase);
    window.openAtEnd(true, 2);
    EXPECT_EQ(window.size(), 3u);  // the last record and two before it
    EXPECT_TRUE(window.atEnd());
    EXPECT_FALSE(window.atStart());
    EXPECT_EQ(window.grow(true, 5), 0u);
    EXPECT_EQ(window.grow(false, 100), names.size() - 3);
    EXPECT_TRUE(window.atStart());
    window.shrink(true, 4);
    EXPECT_FALSE(window.atStart());
    EXPECT_EQ(window.value(0, 0), everyName(nocase)[4]);
    window.shrink(false, 2);
    EXPECT_FALSE(window.atEnd());
    EXPECT_EQ(window.grow(true, 1), 1u);
    EXPECT_EQ(window.size(), names.size() - 5);

    // Record order, without a key.
    BrowseWindow byNumber(file, nullptr);
    EXPECT_EQ(byNumber.openOn("AB C", 1), 1u);
    EXPECT_EQ(byNumber.record(1), 4u);
    EXPECT_EQ(byNumber.size(), 3u);
}

TEST(BrowseWindowEmpty, HasNoRows) {
    KeyedFile file("empty");
    file.addField("name", BoundValue::makeString(4));
    FileKey* key = file.addKey("byname", 0, true);
    BrowseWindow window(file, key);
    EXPECT_EQ(window.openOn("x", 5), 0u);
    EXPECT_EQ(window.size(), 0u);
    EXPECT_EQ(window.grow(true, 5), 0u);
    EXPECT_FALSE(window.openOnPrefix("a", 5).has_value());
    BrowseWindow byNumber(file, nullptr);
    EXPECT_EQ(byNumber.openAtEnd(true, 5), 0u);
    EXPECT_EQ(byNumber.size(), 0u);
}

// A long list reads only the rows it holds.
TEST(BrowseWindowLong, ReadsOnlyWhatItHolds) {
    KeyedFile file("long");
    file.addField("name", BoundValue::makeString(10));
    file.addField("number", BoundValue::makeLong());
    FileKey* key = file.addKey("byname", 0, true);
    constexpr int kRecords = 200000;
    for (int i = kRecords - 1; i >= 0; --i) {  // added against the key's order
        char name[16];
        std::snprintf(name, sizeof name, "name%06d", i);
        file.field(0).assignText(name);
        file.field(1).assignInteger(i);
        file.appendBuffer();
    }
    BrowseWindow window(file, key);
    size_t row = window.openOn("NAME123456", 50);
    EXPECT_EQ(window.value(row, 1), "123456");
    EXPECT_EQ(window.size(), 101u);
    EXPECT_EQ(window.grow(true, 200), 200u);
    window.shrink(true, 200);
    EXPECT_EQ(window.value(0, 1), "123606");
    std::optional<size_t> found = window.openOnPrefix("name1999", 20);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(window.value(*found, 0), "name199900");
    EXPECT_FALSE(window.openOnPrefix("namex", 20).has_value());
    window.openAtEnd(true, 20);
    EXPECT_EQ(window.value(window.size() - 1, 1), std::to_string(kRecords - 1));
    EXPECT_LT(testing::BrowseWindowProbe::rowsRead(window), 1000u);
}

}  // namespace
}  // namespace front

namespace front {
namespace {

// Typing into a list on a key that keeps case finds through the key's
// index, a few seeks a character, not by looking at every record.
TEST(BrowseWindowLong, APrefixOnAKeyThatKeepsCaseIsFoundByItsIndex) {
    KeyedFile file("long");
    file.addField("name", BoundValue::makeString(10));
    FileKey* key = file.addKey("byname", 0, false);
    constexpr int kRecords = 200000;
    for (int i = 0; i < kRecords; ++i) {
        char name[16];
        // Four spellings of "name": NAME, Name, nAme, name.
        static const char* const kSpellings[] = {"NAME", "Name", "nAme", "name"};
        std::snprintf(name, sizeof name, "%s%06d", kSpellings[i % 4], i);
        file.field(0).assignText(name);
        file.appendBuffer();
    }
    BrowseWindow window(file, key);
    std::optional<size_t> found = window.openOnPrefix("naMe1999", 20);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(window.value(*found, 0), "NAME199900");
    found = window.openOnPrefix("nam", 20);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(window.value(*found, 0), "NAME000000");
    found = window.openOnPrefix("nAmE000001", 20);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(window.value(*found, 0), "Name000001");
    EXPECT_FALSE(window.openOnPrefix("namf", 20).has_value());
    EXPECT_LT(testing::BrowseWindowProbe::rowsRead(window), 1000u);
}

}  // namespace
}  // namespace front
