/*
 * Checks the order in which a keyed file hands out its records, and that field values come back
 * from a record as they went in. The tests fill the buffer's fields, append it as a record and
 * compare results by record number, counted from 1 in the order of appending. A keyed read starts
 * with setKey, which takes its start from the buffer: next then gives the first record at or above
 * that value, previous the last at or below it. A successful read refills the buffer, so the start
 * value must be assigned again before another setKey.
 */
#include "standin/keyed/keyed_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "standin/keyed/tests/people_records.h"
#include "standin/values/charset.h"
#include "standin/keyed/testing/key_order.h"

namespace {

using standin::kFileAlreadyOpen;
using standin::kFileNameProperty;
using standin::kFileNotFound;
using standin::kFileNotOpen;
using standin::kNoError;
using standin::kRecordNotAvailable;
using standin::kRecordNotFound;

using keyed_tests::fails;
using keyed_tests::gives;
using keyed_tests::Read;

// Records are told apart by their `id` field, which holds the record number.
class PeopleFile : public ::testing::Test, protected keyed_tests::PeopleRecords {
  protected:
    // The tests name records by number, so they depend on the order of kPeopleNames: its five
    // names become 1 to 5, and the first record a test adds itself is 6.
    void SetUp() override {
        declare();
        for (const char* n : keyed_tests::kPeopleNames) {
            add(n);
        }
    }
};

TEST_F(PeopleFile, RecordsAddedMidSequenceTakeTheirPlaceInTheKey) {
    startAt("SMITH");
    EXPECT_EQ(next(), gives(2));
    // This lands after the other SMITHs, since duplicates go by record number, and the walk
    // reaches it as 2, 4, 6. AAA belongs before the current position, so only a fresh start from
    // the lowest value meets it.
    add("SMITH");  // 6
    add("AAA");    // 7
    EXPECT_EQ(next(), gives(4));
    EXPECT_EQ(next(), gives(6));
    startAt("");
    EXPECT_EQ(next(), gives(7));
}

// A step finds the current record again wherever the store last stood: a
// host's browse of the same key (a pick list) moves the store elsewhere, and
// the buffer may have been changed since the read; duplicates still go by
// record number.
TEST_F(PeopleFile, StepsMoveOnFromTheCurrentRecordAfterABrowseElsewhere) {
    startAt("SMITH");
    EXPECT_EQ(next(), gives(2));
    standin::StoreRow row = file.makeRow();
    ASSERT_EQ(file.browseEnd(byName, false, row), standin::StoreResult::Ok);  // ADAMS, 3
    file.field(name).assignText("ZZZ");
    EXPECT_EQ(next(), gives(4));
    ASSERT_EQ(file.browseEnd(byName, true, row), standin::StoreResult::Ok);  // SMITH, 4: the last
    EXPECT_EQ(prev(), gives(2));
    ASSERT_EQ(file.browseEnd(byName, false, row), standin::StoreResult::Ok);
    EXPECT_EQ(prev(), gives(5));
    // Reading by number also moves the place in the key: 3 is the first record there, so prev runs
    // off the front, and next then comes back to 3 rather than skipping it.
    EXPECT_TRUE(file.readRecord(3));
    EXPECT_EQ(prev(), fails);
    EXPECT_EQ(next(), gives(3));
}

TEST(KeyedFileStorage, EveryTypeRoundTripsThroughARecord) {
    KeyedFile file("t");
    const size_t s = file.addField("s", BoundValue::makeString(4));
    const size_t l = file.addField("l", BoundValue::makeLong());
    const size_t r = file.addField("r", BoundValue::makeReal());
    // The length is passed because the value begins with a zero byte, which would otherwise end
    // the literal at once.
    const std::string bytes("\x00\xFF a", 4);
    file.field(s).bytes = bytes;
    file.field(l).longValue = std::numeric_limits<int32_t>::min();
    file.field(r).realValue = -1e-310;
    file.appendBuffer();
    // Emptying the buffer makes sure that the values checked below come from record 1 and are not
    // left over from the assignments. Appending the empty buffer also gives record 2, whose string
    // reads as four blanks.
    file.clearBuffer();
    file.appendBuffer();
    EXPECT_TRUE(file.readRecord(1));
    EXPECT_EQ(file.field(s).bytes, bytes);
    EXPECT_EQ(file.field(l).longValue, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(file.field(r).realValue, -1e-310);
    EXPECT_EQ(file.recordValue(2, s).text(), "    ");
}

TEST(KeyedFileOrder, NocaseFollowsTheCharacterSetAndKeeps0xFFHighest) {
    KeyedFile file("words");
    const size_t w = file.addField("w", BoundValue::makeString(3));
    FileKey* nocase = file.addKey("nocase", w, true);
    FileKey* exact = file.addKey("exact", w, false);
    // The last two literals are split because a hex escape takes in all the hex digits that follow
    // it, and a and B are hex digits.
    const char* words[] = {"abc", "ABD", "\xE9t\xE9", "\xC9TA", "\xFF", "zzz", "\x9A" "a", "\x8A" "B"};
    for (const char* word : words) {
        file.field(w).assignText(word);
        file.appendBuffer();
    }
    // Upper-cased: ABC ABD ÉTÉ ÉTA ÿ ZZZ ŠA ŠB.
    EXPECT_EQ(standin::keyOrder(file, nocase), (std::vector<uint32_t>{1, 2, 6, 7, 8, 4, 3, 5}));
    EXPECT_EQ(standin::keyOrder(file, exact), (std::vector<uint32_t>{2, 1, 6, 8, 7, 4, 3, 5}));

    // Upper-cased and padded, the start is C9 20 20: above ŠB (8A 42 20) and below ÉTA (C9 54 41),
    // so record 4 is the first at or after it.
    file.field(w).assignText("\xE9");  // lower-case é finds ÉTA
    file.setKey(nocase);
    EXPECT_EQ(file.next(), kNoError);
    EXPECT_EQ(file.currentRecord(), 4u);

    // ÿ is stored padded, as FF 20 20, so a start above it leaves next nothing to read while
    // previous finds record 5. The second setKey uses the buffer as the failed read left it.
    file.field(w).clear(1);  // the highest value stays above ÿ
    file.setKey(nocase);
    EXPECT_EQ(file.next(), kRecordNotAvailable);
    file.setKey(nocase);
    EXPECT_EQ(file.previous(), kNoError);
    EXPECT_EQ(file.currentRecord(), 5u);

    // A key belongs to the file that made it, even if another file has a field of the same name
    // and type. The browse behind keyOrder throws for a foreign key, while setKey answers with an
    // error code.
    KeyedFile other("other");
    other.addField("w", BoundValue::makeString(3));
    EXPECT_THROW(standin::keyOrder(other, nocase), std::invalid_argument);
    EXPECT_EQ(other.setKey(nocase), kRecordNotAvailable);
}

TEST(KeyedFileOrder, NumbersGoNumerically) {
    KeyedFile file("n");
    const size_t l = file.addField("l", BoundValue::makeLong());
    const size_t r = file.addField("r", BoundValue::makeReal());
    FileKey* byLong = file.addKey("byLong", l, false);
    FileKey* byReal = file.addKey("byReal", r, false);
    // The values 3, 10, 256 and 257 show up a wrong byte order: low byte first, 256 would sort
    // before 3. The negative ones need the flipped sign: as sort keys -5 is 7FFFFFFB and 3 is
    // 80000003.
    const std::tuple<int32_t, double> rows[] = {
        {10, 2.5}, {-5, -1e300}, {3, 0.1}, {10, 1e300}, {-20, -0.5}, {256, 0.0}, {257, -0.0},
    };
    for (const auto& [lv, rv] : rows) {
        file.field(l).longValue = lv;
        file.field(r).realValue = rv;
        file.appendBuffer();
    }
    EXPECT_EQ(standin::keyOrder(file, byLong), (std::vector<uint32_t>{5, 2, 3, 1, 4, 6, 7}));
    EXPECT_EQ(standin::keyOrder(file, byReal), (std::vector<uint32_t>{2, 5, 6, 7, 3, 1, 4}));  // -0 ties with 0

    file.field(r).realValue = 0.05;
    file.setKey(byReal);
    file.next();
    EXPECT_EQ(file.currentRecord(), 3u);
    file.field(r).realValue = 0.05;  // the read left 0.1 in the buffer
    file.setKey(byReal);
    file.previous();
    EXPECT_EQ(file.currentRecord(), 7u);
    // Records 1 and 4 both hold 10. Going backwards from that value starts at the last of the
    // duplicates, so 4 is read and not 1.
    file.field(l).longValue = 10;
    file.setKey(byLong);
    file.previous();
    EXPECT_EQ(file.currentRecord(), 4u);
}

TEST(KeyedFileOrder, AnEmptyFileHasNothingToRead) {
    KeyedFile file("empty");
    FileKey* key = file.addKey("k", file.addField("f", BoundValue::makeString(2)), false);
    EXPECT_EQ(file.setKey(key), kNoError);
    EXPECT_EQ(file.next(), kRecordNotAvailable);
    EXPECT_EQ(file.previous(), kRecordNotAvailable);
    EXPECT_EQ(file.next(), kRecordNotAvailable);
    EXPECT_EQ(file.position(), "");
    EXPECT_EQ(file.reget("1"), kRecordNotFound);
    EXPECT_FALSE(file.readRecord(1));
    EXPECT_TRUE(standin::keyOrder(file, key).empty());
}

// Many duplicates and mixed case against a plain reference: sort by the
// upper-cased value, then by record number. Long words share their first
// eight bytes once upper-cased, so the order comes down to the last two.
struct WordShape {
    uint32_t length;
    std::string head;  // alphabet of the first bytes
    std::string tail;  // alphabet of the last two
};

// GoogleTest finds this by the type's namespace and uses it to print the parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const WordShape& shape, std::ostream* out) { *out << shape.length << "-byte words"; }

class RandomWords : public ::testing::TestWithParam<WordShape> {};

// Upper-casing leaves five different bytes of the mixed alphabet, so 3000 records share at most
// 125 values in the first shape and 25 in the second. In the second, sortKeyPrefix is the same for
// all the words.
INSTANTIATE_TEST_SUITE_P(KeyedFileOrder, RandomWords,
                         ::testing::Values(WordShape{3, "aAbB \xE9\xC9\xFF", "aAbB \xE9\xC9\xFF"},
                                           WordShape{10, "aA", "aAbB \xE9\xC9\xFF"}));

TEST_P(RandomWords, FirstReadsAndWalksAgreeWithAReferenceOrder) {
    const WordShape shape = GetParam();
    KeyedFile file("random");
    const size_t w = file.addField("w", BoundValue::makeString(shape.length));
    FileKey* key = file.addKey("k", w, true);
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(7);
    auto randomWord = [&] {
        std::string word;
        for (uint32_t i = 0; i < shape.length; ++i) {
            // Written as i + 2 so that nothing is subtracted from an unsigned length. With length
            // 10, bytes 0 to 7 come from head, 8 and 9 from tail.
            const std::string& alphabet = i + 2 < shape.length ? shape.head : shape.tail;
            word += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
        }
        return word;
    };
    std::vector<std::pair<std::string, uint32_t>> reference;
    for (uint32_t r = 1; r <= 3000; ++r) {
        const std::string word = randomWord();
        file.field(w).assignText(word);
        file.appendBuffer();
        reference.emplace_back(standin::upperText(word), r);
    }
    // std::string compares chars as unsigned bytes, so é and ÿ stand above the letters as they do
    // in the key; equal words fall back on the pair's second member, the record number.
    std::sort(reference.begin(), reference.end());

    for (int trial = 0; trial < 200; ++trial) {
        const std::string start = randomWord();
        const std::string upperStart = standin::upperText(start);
        // These two bounds enclose the records equal to the start: next must give the one at
        // notBelow, the lowest-numbered duplicate, and previous the one just before above, the
        // highest-numbered.
        const auto notBelow = std::find_if(reference.begin(), reference.end(),
                                           [&](const auto& e) { return e.first >= upperStart; });
        const auto above = std::find_if(reference.begin(), reference.end(),
                                        [&](const auto& e) { return e.first > upperStart; });

        file.field(w).assignText(start);
        file.setKey(key);
        if (notBelow == reference.end()) {
            EXPECT_EQ(file.next(), kRecordNotAvailable);
        } else {
            ASSERT_EQ(file.next(), kNoError);
            EXPECT_EQ(file.currentRecord(), notBelow->second);
            if (notBelow + 1 != reference.end()) {
                ASSERT_EQ(file.next(), kNoError);
                EXPECT_EQ(file.currentRecord(), (notBelow + 1)->second);
            }
        }
        file.field(w).assignText(start);
        file.setKey(key);
        // Here the whole file lies above the start value, so there is nothing at or below it to
        // read.
        if (above == reference.begin()) {
            EXPECT_EQ(file.previous(), kRecordNotAvailable);
        } else {
            ASSERT_EQ(file.previous(), kNoError);
            EXPECT_EQ(file.currentRecord(), (above - 1)->second);
        }
    }
}

}  // namespace
