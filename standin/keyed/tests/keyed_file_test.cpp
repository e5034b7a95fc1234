#include "standin/keyed/keyed_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "standin/values/charset.h"

namespace {

using standin::kFileAlreadyOpen;
using standin::kFileNameProperty;
using standin::kFileNotFound;
using standin::kFileNotOpen;
using standin::kNoError;
using standin::kRecordNotAvailable;
using standin::kRecordNotFound;

// A read's outcome: the record it gave, or 0 with the error code.
struct Read {
    int32_t code;
    uint32_t record;
    bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Read& r) {
    return out << "{code " << r.code << ", record " << r.record << "}";
}

constexpr Read fails{kRecordNotAvailable, 0};
Read gives(uint32_t record) { return {kNoError, record}; }

// Records are told apart by their `id` field, which holds the record number.
class PeopleFile : public ::testing::Test {
  protected:
    void SetUp() override {
        name = file.addField("name", BoundValue::makeString(8));
        id = file.addField("id", BoundValue::makeLong());
        byName = file.addKey("byName", name, false);
        for (const char* n : {"BROWN", "SMITH", "ADAMS", "SMITH", "JONES"}) {
            add(n);
        }
    }

    void add(const char* n) {
        file.field(name).assignText(n);
        file.field(id).assignInteger(file.recordCount() + 1);
        file.appendBuffer();
    }

    int32_t startAt(const char* value, FileKey* key = nullptr) {
        file.field(name).assignText(value);
        return file.setKey(key != nullptr ? key : byName);
    }

    // What the buffer holds after a read: the record it came from, by its id.
    Read next() { return outcome(file.next()); }
    Read prev() { return outcome(file.previous()); }
    Read outcome(int32_t code) {
        if (code != kNoError) {
            return {code, 0};
        }
        EXPECT_EQ(static_cast<uint32_t>(file.field(id).longValue), file.currentRecord());
        return gives(file.currentRecord());
    }

    KeyedFile file{"people"};
    size_t name = 0;
    size_t id = 0;
    FileKey* byName = nullptr;
};

TEST_F(PeopleFile, FirstReadsFindTheStartWithTiesByRecordNumber) {
    struct Case {
        const char* start;
        uint32_t firstNext;  // 0: fails
        uint32_t firstPrev;
    };
    // Key order: ADAMS 3, BROWN 1, JONES 5, SMITH 2, SMITH 4.
    const Case cases[] = {
        {"SMITH", 2, 4}, {"SMIT", 2, 5}, {"ADAMS", 3, 3}, {"A", 3, 0},
        {"ZZZ", 0, 4},   {"", 3, 0},     {"JONES", 5, 5}, {"BROWNE", 5, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(startAt(c.start), kNoError);
        EXPECT_EQ(next(), c.firstNext ? gives(c.firstNext) : fails) << "NEXT from " << c.start;
        ASSERT_EQ(startAt(c.start), kNoError);
        EXPECT_EQ(prev(), c.firstPrev ? gives(c.firstPrev) : fails) << "PREV from " << c.start;
    }
}

TEST_F(PeopleFile, WalksTheWholeKeyBothWays) {
    startAt("");
    std::vector<uint32_t> forward;
    for (Read r = next(); r.code == kNoError; r = next()) {
        forward.push_back(r.record);
    }
    EXPECT_EQ(forward, (std::vector<uint32_t>{3, 1, 5, 2, 4}));

    startAt("ZZZ");
    std::vector<uint32_t> backward;
    for (Read r = prev(); r.code == kNoError; r = prev()) {
        backward.push_back(r.record);
    }
    EXPECT_EQ(backward, (std::vector<uint32_t>{4, 2, 5, 1, 3}));
}

TEST_F(PeopleFile, LaterReadsMoveOnFromTheCurrentRecordAfterAChangeOfDirection) {
    startAt("B");
    EXPECT_EQ(next(), gives(1));
    EXPECT_EQ(next(), gives(5));
    EXPECT_EQ(prev(), gives(1));
    EXPECT_EQ(prev(), gives(3));
    EXPECT_EQ(next(), gives(1));
    // Among equal keys too.
    startAt("SMITH");
    EXPECT_EQ(prev(), gives(4));
    EXPECT_EQ(prev(), gives(2));
    EXPECT_EQ(next(), gives(4));
}

TEST_F(PeopleFile, ABackwardReadPastTheEndGivesTheLastRecord) {
    startAt("SMITH");
    EXPECT_EQ(next(), gives(2));
    EXPECT_EQ(next(), gives(4));
    EXPECT_EQ(next(), fails);
    EXPECT_EQ(next(), fails);
    EXPECT_EQ(prev(), gives(4));
    EXPECT_EQ(prev(), gives(2));

    startAt("ZZZ");  // a first read that finds nothing also stands past the end
    EXPECT_EQ(next(), fails);
    EXPECT_EQ(prev(), gives(4));
}

TEST_F(PeopleFile, AForwardReadBeforeTheStartGivesTheFirstRecord) {
    startAt("B");
    EXPECT_EQ(prev(), gives(3));
    EXPECT_EQ(prev(), fails);
    EXPECT_EQ(prev(), fails);
    EXPECT_EQ(next(), gives(3));
    EXPECT_EQ(next(), gives(1));

    startAt("A");
    EXPECT_EQ(prev(), fails);
    EXPECT_EQ(next(), gives(3));
}

TEST_F(PeopleFile, AFailedReadKeepsBufferAndCurrentRecord) {
    startAt("SMITH");
    next();
    next();
    file.field(name).assignText("CHANGED");
    EXPECT_EQ(file.next(), kRecordNotAvailable);
    EXPECT_EQ(file.field(name).text(), "CHANGED ");
    EXPECT_EQ(file.field(id).longValue, 4);
    EXPECT_EQ(file.currentRecord(), 4u);
    EXPECT_EQ(file.position(), "4");
}

TEST_F(PeopleFile, TheStartValueIsTakenWhenTheSequenceStarts) {
    startAt("JONES");
    file.field(name).assignText("ADAMS");  // too late to matter
    EXPECT_EQ(next(), gives(5));
}

TEST_F(PeopleFile, RegetMakesTheRecordCurrentAndReadsMoveOnFromIt) {
    startAt("SMITH");
    EXPECT_EQ(file.reget(" 5 "), kNoError);
    EXPECT_EQ(file.field(name).text(), "JONES   ");
    EXPECT_EQ(file.position(), "5");
    EXPECT_EQ(next(), gives(2));
    EXPECT_EQ(file.reget("5"), kNoError);
    EXPECT_EQ(prev(), gives(1));
    // From past the end as well: the regot record is where the next read starts.
    startAt("ZZZ");
    next();
    EXPECT_EQ(file.reget("3"), kNoError);
    EXPECT_EQ(next(), gives(1));
}

TEST_F(PeopleFile, RegetOfATextNamingNoRecordChangesNothing) {
    startAt("SMITH");
    next();
    file.field(name).assignText("KEEP");
    for (const char* text : {"0", "6", "", "   ", "abc", "5x", "-1", "+2", "2 3", "99999999999"}) {
        EXPECT_EQ(file.reget(text), kRecordNotFound) << '"' << text << '"';
        EXPECT_EQ(file.currentRecord(), 2u);
        EXPECT_EQ(file.field(name).text(), "KEEP    ");
    }
    EXPECT_EQ(next(), gives(4));
}

TEST_F(PeopleFile, WithoutASequenceReadsAreNotAvailableButRegetWorks) {
    EXPECT_EQ(next(), fails);
    EXPECT_EQ(prev(), fails);
    EXPECT_EQ(file.reget("2"), kNoError);
    EXPECT_EQ(file.field(name).text(), "SMITH   ");
    EXPECT_EQ(next(), fails);
}

TEST_F(PeopleFile, AClosedFileRefusesReadsButKeepsItsSequence) {
    startAt("SMITH");
    next();
    EXPECT_EQ(file.close(), kNoError);
    EXPECT_EQ(file.close(), kNoError);
    EXPECT_EQ(next(), (Read{kFileNotOpen, 0}));
    EXPECT_EQ(prev(), (Read{kFileNotOpen, 0}));
    EXPECT_EQ(file.reget("1"), kFileNotOpen);
    EXPECT_EQ(file.field(name).text(), "SMITH   ");
    EXPECT_EQ(file.currentRecord(), 2u);

    EXPECT_EQ(file.open(0x22), kNoError);
    EXPECT_EQ(file.currentRecord(), 0u);  // open forgets the current record
    EXPECT_EQ(file.position(), "");
    EXPECT_EQ(next(), gives(2));           // a first read of the same sequence again
}

TEST_F(PeopleFile, OpenRestartsASequenceThatRanOffEitherEnd) {
    startAt("SMITH");
    next();
    next();
    next();  // past the end
    file.close();
    file.open(0x22);
    EXPECT_EQ(next(), gives(2));
    startAt("B");
    prev();
    prev();  // before the start
    file.close();
    file.open(0x22);
    EXPECT_EQ(prev(), gives(3));
}

TEST_F(PeopleFile, ASequenceMayStartWhileClosed) {
    file.close();
    EXPECT_EQ(startAt("JONES"), kNoError);
    file.open(0x22);
    EXPECT_EQ(next(), gives(5));
}

TEST_F(PeopleFile, OpeningAnOpenFileFailsAndChangesNothing) {
    startAt("SMITH");
    next();
    EXPECT_EQ(file.open(0x22), kFileAlreadyOpen);
    EXPECT_EQ(file.currentRecord(), 2u);
    EXPECT_EQ(next(), gives(4));
}

TEST_F(PeopleFile, OpenChecksTheNameProperty) {
    struct Case {
        const char* name;
        int32_t code;
    };
    const Case cases[] = {
        {"", kNoError},          {"    ", kNoError},        {"people", kNoError},
        {"people   ", kNoError}, {"other", kFileNotFound},  {"  people", kFileNotFound},
        {"PEOPLE", kFileNotFound},
    };
    for (const Case& c : cases) {
        file.close();
        EXPECT_EQ(file.setProperty(kFileNameProperty, c.name), kNoError);
        EXPECT_EQ(file.open(0x22), c.code) << '"' << c.name << '"';
        EXPECT_EQ(file.isOpen(), c.code == kNoError);
    }
    EXPECT_EQ(next(), (Read{kFileNotOpen, 0}));
    // Some other property is no name.
    file.setProperty(kFileNameProperty, "");
    EXPECT_EQ(file.setProperty(0x1234, "other"), kNoError);
    EXPECT_EQ(file.open(0x22), kNoError);
}

TEST_F(PeopleFile, ReadRecordWorksOpenOrClosedAndReadsMoveOnFromIt) {
    startAt("SMITH");
    file.close();
    EXPECT_TRUE(file.readRecord(5));
    EXPECT_EQ(file.field(name).text(), "JONES   ");
    EXPECT_EQ(file.currentRecord(), 5u);
    file.open(0x22);
    startAt("SMITH");
    EXPECT_TRUE(file.readRecord(1));
    EXPECT_EQ(next(), gives(5));

    EXPECT_FALSE(file.readRecord(0));
    EXPECT_FALSE(file.readRecord(6));
    EXPECT_EQ(file.currentRecord(), 5u);
}

TEST_F(PeopleFile, RecordsAddedMidSequenceTakeTheirPlaceInTheKey) {
    startAt("SMITH");
    EXPECT_EQ(next(), gives(2));
    add("SMITH");  // 6
    add("AAA");    // 7
    EXPECT_EQ(next(), gives(4));
    EXPECT_EQ(next(), gives(6));
    startAt("");
    EXPECT_EQ(next(), gives(7));
}

TEST_F(PeopleFile, RecordValuesAndDeclaring) {
    EXPECT_EQ(file.recordCount(), 5u);
    EXPECT_EQ(file.recordValue(4, name).text(), "SMITH   ");
    EXPECT_EQ(file.recordValue(4, id).longValue, 4);
    EXPECT_THROW(file.recordValue(0, name), std::out_of_range);
    EXPECT_THROW(file.recordValue(6, name), std::out_of_range);
    EXPECT_EQ(file.findField("id"), 1);
    EXPECT_EQ(file.findField("nope"), -1);
    EXPECT_THROW(file.addField("late", BoundValue::makeLong()), std::logic_error);
    file.clearBuffer();
    EXPECT_EQ(file.field(name).text(), "        ");
    EXPECT_EQ(file.field(id).longValue, 0);
}

TEST(KeyedFileStorage, EveryTypeRoundTripsThroughARecord) {
    KeyedFile file("t");
    const size_t s = file.addField("s", BoundValue::makeString(4));
    const size_t l = file.addField("l", BoundValue::makeLong());
    const size_t r = file.addField("r", BoundValue::makeReal());
    const std::string bytes("\x00\xFF a", 4);
    file.field(s).bytes = bytes;
    file.field(l).longValue = std::numeric_limits<int32_t>::min();
    file.field(r).realValue = -1e-310;
    file.appendBuffer();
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
    const char* words[] = {"abc", "ABD", "\xE9t\xE9", "\xC9TA", "\xFF", "zzz", "\x9A" "a", "\x8A" "B"};
    for (const char* word : words) {
        file.field(w).assignText(word);
        file.appendBuffer();
    }
    // Upper-cased: ABC ABD ÉTÉ ÉTA ÿ ZZZ ŠA ŠB.
    EXPECT_EQ(file.keyOrder(nocase), (std::vector<uint32_t>{1, 2, 6, 7, 8, 4, 3, 5}));
    EXPECT_EQ(file.keyOrder(exact), (std::vector<uint32_t>{2, 1, 6, 8, 7, 4, 3, 5}));

    file.field(w).assignText("\xE9");  // lower-case é finds ÉTA
    file.setKey(nocase);
    EXPECT_EQ(file.next(), kNoError);
    EXPECT_EQ(file.currentRecord(), 4u);

    file.field(w).clear(1);  // the highest value stays above ÿ
    file.setKey(nocase);
    EXPECT_EQ(file.next(), kRecordNotAvailable);
    file.setKey(nocase);
    EXPECT_EQ(file.previous(), kNoError);
    EXPECT_EQ(file.currentRecord(), 5u);

    KeyedFile other("other");
    other.addField("w", BoundValue::makeString(3));
    EXPECT_THROW(other.keyOrder(nocase), std::invalid_argument);
    EXPECT_EQ(other.setKey(nocase), kRecordNotAvailable);
}

TEST(KeyedFileOrder, NumbersGoNumerically) {
    KeyedFile file("n");
    const size_t l = file.addField("l", BoundValue::makeLong());
    const size_t r = file.addField("r", BoundValue::makeReal());
    FileKey* byLong = file.addKey("byLong", l, false);
    FileKey* byReal = file.addKey("byReal", r, false);
    const std::tuple<int32_t, double> rows[] = {
        {10, 2.5}, {-5, -1e300}, {3, 0.1}, {10, 1e300}, {-20, -0.5}, {256, 0.0}, {257, -0.0},
    };
    for (const auto& [lv, rv] : rows) {
        file.field(l).longValue = lv;
        file.field(r).realValue = rv;
        file.appendBuffer();
    }
    EXPECT_EQ(file.keyOrder(byLong), (std::vector<uint32_t>{5, 2, 3, 1, 4, 6, 7}));
    EXPECT_EQ(file.keyOrder(byReal), (std::vector<uint32_t>{2, 5, 6, 7, 3, 1, 4}));  // -0 ties with 0

    file.field(r).realValue = 0.05;
    file.setKey(byReal);
    file.next();
    EXPECT_EQ(file.currentRecord(), 3u);
    file.field(r).realValue = 0.05;  // the read left 0.1 in the buffer
    file.setKey(byReal);
    file.previous();
    EXPECT_EQ(file.currentRecord(), 7u);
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
    EXPECT_TRUE(file.keyOrder(key).empty());
}

// Many duplicates and mixed case against a plain reference: sort by the
// upper-cased value, then by record number. Long words share their first
// eight bytes once upper-cased, so the order comes down to the last two.
struct WordShape {
    uint32_t length;
    std::string head;  // alphabet of the first bytes
    std::string tail;  // alphabet of the last two
};

void PrintTo(const WordShape& shape, std::ostream* out) { *out << shape.length << "-byte words"; }

class RandomWords : public ::testing::TestWithParam<WordShape> {};

INSTANTIATE_TEST_SUITE_P(KeyedFileOrder, RandomWords,
                         ::testing::Values(WordShape{3, "aAbB \xE9\xC9\xFF", "aAbB \xE9\xC9\xFF"},
                                           WordShape{10, "aA", "aAbB \xE9\xC9\xFF"}));

TEST_P(RandomWords, FirstReadsAndWalksAgreeWithAReferenceOrder) {
    const WordShape shape = GetParam();
    KeyedFile file("random");
    const size_t w = file.addField("w", BoundValue::makeString(shape.length));
    FileKey* key = file.addKey("k", w, true);
    std::mt19937 random(7);
    auto randomWord = [&] {
        std::string word;
        for (uint32_t i = 0; i < shape.length; ++i) {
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
    std::sort(reference.begin(), reference.end());

    for (int trial = 0; trial < 200; ++trial) {
        const std::string start = randomWord();
        const std::string upperStart = standin::upperText(start);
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
        if (above == reference.begin()) {
            EXPECT_EQ(file.previous(), kRecordNotAvailable);
        } else {
            ASSERT_EQ(file.previous(), kNoError);
            EXPECT_EQ(file.currentRecord(), (above - 1)->second);
        }
    }
}

}  // namespace
