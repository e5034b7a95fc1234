// The read sequence of a keyed file, the same on every registered store:
// each test runs on every store the registry has (the memory store, a SQLite
// database, a table of the tests' throwaway PostgreSQL server when run under
// tests/pg/with-server, skipped otherwise, and any store registered besides),
// each in a scratch place the store makes, and once more on each wrapped in
// the faulty store, which reads through the same store until told to fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "standin/keyed/faulty_store.h"
#include "standin/keyed/keyed_file.h"
#include "standin/keyed/record_store.h"
#include "standin/keyed/testing/store_faults.h"
#include "standin/keyed/store_registry.h"
#include "standin/keyed/tests/people_records.h"

namespace {

using standin::kFileAlreadyOpen;
using standin::kFileNameProperty;
using standin::kFileNotFound;
using standin::kFileNotOpen;
using standin::kNoError;
using standin::kRecordNotAvailable;
using standin::kRecordNotFound;
using standin::StoreResult;
using standin::StoreRow;

// --- the stores the tests run on -------------------------------------------------

// Every registered store, and each of them wrapped in the faulty store.
std::vector<std::string> storesUnderTest() {
    std::vector<std::string> schemes = standin::storeSchemes();
    const size_t plain = schemes.size();
    for (size_t i = 0; i < plain; ++i) schemes.push_back("faulty+" + schemes[i]);
    return schemes;
}

std::string testNameOf(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name) {
        if (c == '+') c = '_';
    }
    return name;
}

// A store that needs a server it cannot reach here makes no scratch place,
// and its tests are skipped; where LOOKUP_TEST_EVERY_STORE is set (the
// tests run under a throwaway server) that fails them instead.
bool everyStoreMustWork() { return std::getenv("LOOKUP_TEST_EVERY_STORE") != nullptr; }

using keyed_tests::fails;
using keyed_tests::gives;
using keyed_tests::Read;

// The scratch place a test's file lives in, and the form's store connections.
struct StoreUnderTest {
    std::unique_ptr<standin::StoreScratch> scratch;
    standin::FormStores stores;
};

// Records are told apart by their `id` field, which holds the record number.
// The file is made on the store through the registry, as `run --store`
// makes a scenario's. (The store comes first among the bases, so that the
// file is closed before the scratch place and the connections go.)
class PeopleFile : public ::testing::TestWithParam<std::string>,
                   protected StoreUnderTest,
                   protected keyed_tests::PeopleRecords {
  protected:
    void SetUp() override {
        standin::storeFaults() = standin::StoreFaults{};
        declare();
        const standin::StoreKind* kind = standin::findStore(GetParam());
        ASSERT_NE(kind, nullptr) << GetParam();
        const standin::StoreWriting* writing = kind->writing();
        if (writing == nullptr) GTEST_SKIP() << GetParam() << " makes no tables";
        try {
            scratch = writing->scratch("");
        } catch (const standin::StoreError& e) {
            if (everyStoreMustWork()) FAIL() << GetParam() << ": " << e.what();
            GTEST_SKIP() << GetParam() << " makes no scratch place here: " << e.what();
        }
        scratch->create(file, "people", stores);
        for (const char* n : keyed_tests::kPeopleNames) {
            add(n);
        }
        file.finishFilling();
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, PeopleFile, ::testing::ValuesIn(storesUnderTest()), testNameOf);

TEST_P(PeopleFile, FirstReadsFindTheStartWithTiesByRecordNumber) {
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
        ASSERT_EQ(this->startAt(c.start), kNoError);
        EXPECT_EQ(this->next(), c.firstNext ? gives(c.firstNext) : fails) << "NEXT from " << c.start;
        ASSERT_EQ(this->startAt(c.start), kNoError);
        EXPECT_EQ(this->prev(), c.firstPrev ? gives(c.firstPrev) : fails) << "PREV from " << c.start;
    }
}

TEST_P(PeopleFile, WalksTheWholeKeyBothWays) {
    this->startAt("");
    std::vector<uint32_t> forward;
    for (Read r = this->next(); r.code == kNoError; r = this->next()) {
        forward.push_back(r.record);
    }
    EXPECT_EQ(forward, (std::vector<uint32_t>{3, 1, 5, 2, 4}));

    this->startAt("ZZZ");
    std::vector<uint32_t> backward;
    for (Read r = this->prev(); r.code == kNoError; r = this->prev()) {
        backward.push_back(r.record);
    }
    EXPECT_EQ(backward, (std::vector<uint32_t>{4, 2, 5, 1, 3}));
}

TEST_P(PeopleFile, LaterReadsMoveOnFromTheCurrentRecordAfterAChangeOfDirection) {
    this->startAt("B");
    EXPECT_EQ(this->next(), gives(1));
    EXPECT_EQ(this->next(), gives(5));
    EXPECT_EQ(this->prev(), gives(1));
    EXPECT_EQ(this->prev(), gives(3));
    EXPECT_EQ(this->next(), gives(1));
    // Among equal keys too.
    this->startAt("SMITH");
    EXPECT_EQ(this->prev(), gives(4));
    EXPECT_EQ(this->prev(), gives(2));
    EXPECT_EQ(this->next(), gives(4));
}

TEST_P(PeopleFile, ABackwardReadPastTheEndGivesTheLastRecord) {
    this->startAt("SMITH");
    EXPECT_EQ(this->next(), gives(2));
    EXPECT_EQ(this->next(), gives(4));
    EXPECT_EQ(this->next(), fails);
    EXPECT_EQ(this->next(), fails);
    EXPECT_EQ(this->prev(), gives(4));
    EXPECT_EQ(this->prev(), gives(2));

    this->startAt("ZZZ");  // a first read that finds nothing also stands past the end
    EXPECT_EQ(this->next(), fails);
    EXPECT_EQ(this->prev(), gives(4));
}

TEST_P(PeopleFile, AForwardReadBeforeTheStartGivesTheFirstRecord) {
    this->startAt("B");
    EXPECT_EQ(this->prev(), gives(3));
    EXPECT_EQ(this->prev(), fails);
    EXPECT_EQ(this->prev(), fails);
    EXPECT_EQ(this->next(), gives(3));
    EXPECT_EQ(this->next(), gives(1));

    this->startAt("A");
    EXPECT_EQ(this->prev(), fails);
    EXPECT_EQ(this->next(), gives(3));
}

TEST_P(PeopleFile, AFailedReadKeepsBufferAndCurrentRecord) {
    this->startAt("SMITH");
    this->next();
    this->next();
    this->file.field(this->name).assignText("CHANGED");
    EXPECT_EQ(this->file.next(), kRecordNotAvailable);
    EXPECT_EQ(this->file.field(this->name).text(), "CHANGED ");
    EXPECT_EQ(this->file.field(this->id).longValue, 4);
    EXPECT_EQ(this->file.currentRecord(), 4u);
    EXPECT_EQ(this->file.position(), "4");
}

TEST_P(PeopleFile, TheStartValueIsTakenWhenTheSequenceStarts) {
    this->startAt("JONES");
    this->file.field(this->name).assignText("ADAMS");  // too late to matter
    EXPECT_EQ(this->next(), gives(5));
}

TEST_P(PeopleFile, RegetMakesTheRecordCurrentAndReadsMoveOnFromIt) {
    this->startAt("SMITH");
    EXPECT_EQ(this->file.reget(" 5 "), kNoError);
    EXPECT_EQ(this->file.field(this->name).text(), "JONES   ");
    EXPECT_EQ(this->file.position(), "5");
    EXPECT_EQ(this->next(), gives(2));
    EXPECT_EQ(this->file.reget("5"), kNoError);
    EXPECT_EQ(this->prev(), gives(1));
    // From past the end as well: the regot record is where the next read starts.
    this->startAt("ZZZ");
    this->next();
    EXPECT_EQ(this->file.reget("3"), kNoError);
    EXPECT_EQ(this->next(), gives(1));
}

TEST_P(PeopleFile, RegetOfATextNamingNoRecordChangesNothing) {
    this->startAt("SMITH");
    this->next();
    this->file.field(this->name).assignText("KEEP");
    for (const char* text : {"0", "6", "", "   ", "abc", "5x", "-1", "+2", "2 3", "99999999999"}) {
        EXPECT_EQ(this->file.reget(text), kRecordNotFound) << '"' << text << '"';
        EXPECT_EQ(this->file.currentRecord(), 2u);
        EXPECT_EQ(this->file.field(this->name).text(), "KEEP    ");
    }
    EXPECT_EQ(this->next(), gives(4));
}

TEST_P(PeopleFile, WithoutASequenceReadsAreNotAvailableButRegetWorks) {
    EXPECT_EQ(this->next(), fails);
    EXPECT_EQ(this->prev(), fails);
    EXPECT_EQ(this->file.reget("2"), kNoError);
    EXPECT_EQ(this->file.field(this->name).text(), "SMITH   ");
    EXPECT_EQ(this->next(), fails);
}

TEST_P(PeopleFile, AClosedFileRefusesReadsButKeepsItsSequence) {
    this->startAt("SMITH");
    this->next();
    EXPECT_EQ(this->file.close(), kNoError);
    EXPECT_EQ(this->file.close(), kNoError);
    EXPECT_EQ(this->next(), (Read{kFileNotOpen, 0}));
    EXPECT_EQ(this->prev(), (Read{kFileNotOpen, 0}));
    EXPECT_EQ(this->file.reget("1"), kFileNotOpen);
    EXPECT_EQ(this->file.field(this->name).text(), "SMITH   ");
    EXPECT_EQ(this->file.currentRecord(), 2u);

    EXPECT_EQ(this->file.open(0x22), kNoError);
    EXPECT_EQ(this->file.currentRecord(), 0u);  // open forgets the current record
    EXPECT_EQ(this->file.position(), "");
    EXPECT_EQ(this->next(), gives(2));           // a first read of the same sequence again
}

TEST_P(PeopleFile, OpenRestartsASequenceThatRanOffEitherEnd) {
    this->startAt("SMITH");
    this->next();
    this->next();
    this->next();  // past the end
    this->file.close();
    this->file.open(0x22);
    EXPECT_EQ(this->next(), gives(2));
    this->startAt("B");
    this->prev();
    this->prev();  // before the start
    this->file.close();
    this->file.open(0x22);
    EXPECT_EQ(this->prev(), gives(3));
}

TEST_P(PeopleFile, ASequenceMayStartWhileClosed) {
    this->file.close();
    EXPECT_EQ(this->startAt("JONES"), kNoError);
    this->file.open(0x22);
    EXPECT_EQ(this->next(), gives(5));
}

TEST_P(PeopleFile, OpeningAnOpenFileFailsAndChangesNothing) {
    this->startAt("SMITH");
    this->next();
    EXPECT_EQ(this->file.open(0x22), kFileAlreadyOpen);
    EXPECT_EQ(this->file.currentRecord(), 2u);
    EXPECT_EQ(this->next(), gives(4));
}

TEST_P(PeopleFile, OpenChecksTheNameProperty) {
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
        this->file.close();
        EXPECT_EQ(this->file.setProperty(kFileNameProperty, c.name), kNoError);
        EXPECT_EQ(this->file.open(0x22), c.code) << '"' << c.name << '"';
        EXPECT_EQ(this->file.isOpen(), c.code == kNoError);
    }
    EXPECT_EQ(this->next(), (Read{kFileNotOpen, 0}));
    // Some other property is no name.
    this->file.setProperty(kFileNameProperty, "");
    EXPECT_EQ(this->file.setProperty(0x1234, "other"), kNoError);
    EXPECT_EQ(this->file.open(0x22), kNoError);
}

TEST_P(PeopleFile, ReadRecordWorksOpenOrClosedAndReadsMoveOnFromIt) {
    this->startAt("SMITH");
    this->file.close();
    EXPECT_TRUE(this->file.readRecord(5));
    EXPECT_EQ(this->file.field(this->name).text(), "JONES   ");
    EXPECT_EQ(this->file.currentRecord(), 5u);
    this->file.open(0x22);
    this->startAt("SMITH");
    EXPECT_TRUE(this->file.readRecord(1));
    EXPECT_EQ(this->next(), gives(5));

    EXPECT_FALSE(this->file.readRecord(0));
    EXPECT_FALSE(this->file.readRecord(6));
    EXPECT_EQ(this->file.currentRecord(), 5u);
}

TEST_P(PeopleFile, RecordValuesAndDeclaring) {
    EXPECT_EQ(this->file.recordCount(), 5u);
    EXPECT_EQ(this->file.recordValue(4, this->name).text(), "SMITH   ");
    EXPECT_EQ(this->file.recordValue(4, this->id).longValue, 4);
    EXPECT_THROW(this->file.recordValue(0, this->name), std::out_of_range);
    EXPECT_THROW(this->file.recordValue(6, this->name), std::out_of_range);
    EXPECT_EQ(this->file.findField("id"), 1);
    EXPECT_EQ(this->file.findField("nope"), -1);
    EXPECT_THROW(this->file.addField("late", BoundValue::makeLong()), std::logic_error);
    this->file.clearBuffer();
    EXPECT_EQ(this->file.field(this->name).text(), "        ");
    EXPECT_EQ(this->file.field(this->id).longValue, 0);
}


// The faulty store, told to fail: every read that fails (or throws) leaves
// the buffer, the current record and the sequence as they were, so that the
// same read tried again goes on as if nothing had happened.
TEST_P(PeopleFile, AFailedReadChangesNothingAndTheSequenceGoesOn) {
    if (!GetParam().starts_with("faulty+")) GTEST_SKIP() << "only a faulty store is told to fail";
    int asks = 0;
    int walks = 0;
    auto walk = [&](bool withFaults, bool throws) {
        KeyedFile walked("people");
        const size_t nameField = walked.addField("name", BoundValue::makeString(8));
        const size_t idField = walked.addField("id", BoundValue::makeLong());
        FileKey* walkedKey = walked.addKey("byName", nameField, false);
        this->scratch->create(walked, "walk" + std::to_string(++walks), this->stores);
        for (const char* n : {"BROWN", "SMITH", "ADAMS", "SMITH", "JONES"}) {
            walked.field(nameField).assignText(n);
            walked.field(idField).assignInteger(walked.recordCount() + 1);
            walked.appendBuffer();
        }
        walked.finishFilling();
        std::vector<std::string> seen;
        walked.field(nameField).assignText("B");
        walked.setKey(walkedKey);
        for (int step = 0; step < 12; ++step) {
            const bool forward = step % 5 != 3;
            if (withFaults) {
                standin::storeFaults() = standin::StoreFaults{1, throws, false, 0};
                const std::string before = walked.field(nameField).bytes;
                const uint32_t current = walked.currentRecord();
                try {
                    EXPECT_EQ(forward ? walked.next() : walked.previous(), kRecordNotAvailable);
                } catch (const std::runtime_error&) {
                    EXPECT_TRUE(throws);
                }
                // Past either end the file answers without asking the store.
                const bool asked = standin::storeFaults().failed == 1;
                standin::storeFaults().failNext = 0;
                EXPECT_EQ(walked.field(nameField).bytes, before);
                EXPECT_EQ(walked.currentRecord(), current);
                if (asked) {
                    EXPECT_FALSE(walked.storeTrouble().empty());
                }
                asks += asked ? 1 : 0;
            }
            const int32_t code = forward ? walked.next() : walked.previous();
            seen.push_back(std::to_string(code) + ":" + std::to_string(walked.currentRecord()) + ":" +
                           walked.field(nameField).bytes);
        }
        return seen;
    };
    const std::vector<std::string> plain = walk(false, false);
    EXPECT_EQ(walk(true, false), plain);
    EXPECT_EQ(walk(true, true), plain);
    EXPECT_GT(asks, 12);  // most of the failed reads reached the store
    standin::storeFaults() = standin::StoreFaults{};
}

}  // namespace
