// The read sequence of a keyed file, the same on every registered store:
// each test runs on the memory store, on a SQLite database, on a table of
// the tests' throwaway PostgreSQL server (when run under tests/pg/with-server;
// skipped otherwise) and on a store of this test's own, registered as any
// fourth store would be: one that wraps the memory store and can be told to
// fail reads, as a test file system wraps a real one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <type_traits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "standin/keyed/keyed_file.h"
#include "standin/keyed/memory_store.h"
#include "standin/keyed/store_registry.h"
#include "standin/keyed/tests/people_records.h"
#include "tests/support/temp_folder.h"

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

// --- the test store ------------------------------------------------------------

// What the test store is told to do wrong: fail the next N reads (answer
// Failed, or throw), leaving the row half-written as a broken store might.
struct Faults {
    int failNext = 0;
    bool throws = false;
    int failed = 0;
};
Faults& faults() {
    static Faults shared;
    return shared;
}

class FaultyReader final : public standin::RecordReader {
  public:
    explicit FaultyReader(std::unique_ptr<standin::MemoryStore> memory) : memory_(std::move(memory)) {}
    StoreResult end(size_t key, bool last, StoreRow& row) override {
        return answer(row, [&] { return memory_->end(key, last, row); });
    }
    StoreResult seek(size_t key, std::string_view sortKey, bool forward, StoreRow& row) override {
        return answer(row, [&] { return memory_->seek(key, sortKey, forward, row); });
    }
    StoreResult step(size_t key, const standin::KeyPlace& from, bool forward, StoreRow& row) override {
        return answer(row, [&] { return memory_->step(key, from, forward, row); });
    }
    StoreResult read(uint32_t record, StoreRow& row) override {
        return answer(row, [&] { return memory_->read(record, row); });
    }
    std::optional<uint32_t> recordCount() override { return memory_->recordCount(); }
    StoreResult open(std::optional<std::string_view> otherName) override { return memory_->open(otherName); }
    std::string failureReason() const override { return "the test store was told to fail"; }

  private:
    template <typename Read>
    StoreResult answer(StoreRow& row, Read&& read) {
        Faults& f = faults();
        if (f.failNext > 0) {
            --f.failNext;
            ++f.failed;
            // A broken store may leave anything in the row.
            read();
            for (BoundValue& value : row.values) value.assignText("garbage");
            row.record = 999;
            if (f.throws) throw std::runtime_error("the test store broke");
            return StoreResult::Failed;
        }
        return read();
    }
    std::unique_ptr<standin::MemoryStore> memory_;
};

// Records go into a memory store of the filler's own; `filled` hands it
// over inside the faulty reader. The schema is the keyed file's.
class FaultyFiller final : public standin::RecordFiller {
  public:
    explicit FaultyFiller(const standin::FileSchema& schema) : memory_(std::make_unique<standin::MemoryStore>(schema)) {}
    void append(standin::RecordValues values) override { memory_->append(values); }
    std::unique_ptr<standin::RecordReader> filled(const std::function<void()>& beforeCommit) override {
        if (beforeCommit) beforeCommit();
        return std::make_unique<FaultyReader>(std::move(memory_));
    }

  private:
    std::unique_ptr<standin::MemoryStore> memory_;
};

class FaultyStoreKind final : public standin::StoreKind {
  public:
    std::string_view scheme() const override { return "faulty"; }
    bool keepsTables() const override { return false; }
    void open(KeyedFile&, const std::string&, const std::string& table, standin::FormStores&) const override {
        throw standin::StoreError("the test store holds no table " + table);
    }
    void create(KeyedFile& file, const std::string&, const std::string&, bool, standin::FormStores&) const override {
        file.fillStore(std::make_unique<FaultyFiller>(file.schema()));
    }
    standin::FileSchema describe(const std::string&, const std::string& table) const override {
        throw standin::StoreError("the test store holds no table " + table);
    }
    std::unique_ptr<standin::StoreScratch> scratch(const std::string&) const override {
        throw standin::StoreError("the test store has no scratch place");
    }
};

// --- the stores the tests run on -------------------------------------------------

struct OnMemory {
    static constexpr const char* kScheme = "memory";
    std::optional<std::string> location() { return std::string(); }
};
struct OnSqlite {
    static constexpr const char* kScheme = "sqlite";
    std::optional<std::string> location() {
        // A path in a folder of its own, with no file there yet.
        const std::string path = folder.write("people.db", "");
        std::filesystem::remove(path);
        return path;
    }
    sim::testing::TempFolder folder;
};
struct OnPostgres {
    static constexpr const char* kScheme = "postgres";
    // The throwaway server's, from PGHOST and the rest.
    std::optional<std::string> location() {
        if (std::getenv("PGHOST") == nullptr) return std::nullopt;
        return std::string();
    }
};
struct OnTestStore {
    static constexpr const char* kScheme = "faulty";
    OnTestStore() {
        // One registration line, as any store's.
        if (standin::findStore(kScheme) == nullptr) standin::registerStore(std::make_unique<FaultyStoreKind>());
    }
    std::optional<std::string> location() { return std::string(); }
};

struct StoreNames {
    template <typename T>
    static std::string GetName(int) {
        if (std::is_same_v<T, OnMemory>) return "Memory";
        if (std::is_same_v<T, OnSqlite>) return "Sqlite";
        if (std::is_same_v<T, OnPostgres>) return "Postgres";
        return "TestStore";
    }
};

using keyed_tests::fails;
using keyed_tests::gives;
using keyed_tests::Read;

// The store a test's file lives on, and the form's store connections.
template <typename Store>
struct StoreUnderTest {
    Store store;
    standin::FormStores stores;
};

// Records are told apart by their `id` field, which holds the record number.
// The file is made on the store through the registry, as a form makes it.
// (The store comes first among the bases, so that the file is closed
// before the store and its connections go.)
template <typename Store>
class PeopleFile : public ::testing::Test, protected StoreUnderTest<Store>, protected keyed_tests::PeopleRecords {
  protected:
    void SetUp() override {
        faults() = Faults{};
        declare();
        const standin::StoreKind* kind = standin::findStore(Store::kScheme);
        if (kind == nullptr) GTEST_SKIP() << "no " << Store::kScheme << " store in this build";
        const std::optional<std::string> location = this->store.location();
        if (!location) GTEST_SKIP() << "runs under tests/pg/with-server";
        kind->create(file, *location, "people", true, this->stores);
        for (const char* n : keyed_tests::kPeopleNames) {
            add(n);
        }
        file.finishFilling();
    }
};

using Stores = ::testing::Types<OnMemory, OnSqlite, OnPostgres, OnTestStore>;
TYPED_TEST_SUITE(PeopleFile, Stores, StoreNames);

TYPED_TEST(PeopleFile, FirstReadsFindTheStartWithTiesByRecordNumber) {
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

TYPED_TEST(PeopleFile, WalksTheWholeKeyBothWays) {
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

TYPED_TEST(PeopleFile, LaterReadsMoveOnFromTheCurrentRecordAfterAChangeOfDirection) {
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

TYPED_TEST(PeopleFile, ABackwardReadPastTheEndGivesTheLastRecord) {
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

TYPED_TEST(PeopleFile, AForwardReadBeforeTheStartGivesTheFirstRecord) {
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

TYPED_TEST(PeopleFile, AFailedReadKeepsBufferAndCurrentRecord) {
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

TYPED_TEST(PeopleFile, TheStartValueIsTakenWhenTheSequenceStarts) {
    this->startAt("JONES");
    this->file.field(this->name).assignText("ADAMS");  // too late to matter
    EXPECT_EQ(this->next(), gives(5));
}

TYPED_TEST(PeopleFile, RegetMakesTheRecordCurrentAndReadsMoveOnFromIt) {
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

TYPED_TEST(PeopleFile, RegetOfATextNamingNoRecordChangesNothing) {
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

TYPED_TEST(PeopleFile, WithoutASequenceReadsAreNotAvailableButRegetWorks) {
    EXPECT_EQ(this->next(), fails);
    EXPECT_EQ(this->prev(), fails);
    EXPECT_EQ(this->file.reget("2"), kNoError);
    EXPECT_EQ(this->file.field(this->name).text(), "SMITH   ");
    EXPECT_EQ(this->next(), fails);
}

TYPED_TEST(PeopleFile, AClosedFileRefusesReadsButKeepsItsSequence) {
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

TYPED_TEST(PeopleFile, OpenRestartsASequenceThatRanOffEitherEnd) {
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

TYPED_TEST(PeopleFile, ASequenceMayStartWhileClosed) {
    this->file.close();
    EXPECT_EQ(this->startAt("JONES"), kNoError);
    this->file.open(0x22);
    EXPECT_EQ(this->next(), gives(5));
}

TYPED_TEST(PeopleFile, OpeningAnOpenFileFailsAndChangesNothing) {
    this->startAt("SMITH");
    this->next();
    EXPECT_EQ(this->file.open(0x22), kFileAlreadyOpen);
    EXPECT_EQ(this->file.currentRecord(), 2u);
    EXPECT_EQ(this->next(), gives(4));
}

TYPED_TEST(PeopleFile, OpenChecksTheNameProperty) {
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

TYPED_TEST(PeopleFile, ReadRecordWorksOpenOrClosedAndReadsMoveOnFromIt) {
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

TYPED_TEST(PeopleFile, RecordValuesAndDeclaring) {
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


// The test store, told to fail: every read that fails (or throws) leaves the
// buffer, the current record and the sequence as they were, so that the
// same read tried again goes on as if nothing had happened.
TEST(TestStore, AFailedReadChangesNothingAndTheSequenceGoesOn) {
    OnTestStore registered;
    int asks = 0;
    auto walk = [&](bool withFaults, bool throws) {
        KeyedFile file("people");
        const size_t name = file.addField("name", BoundValue::makeString(8));
        const size_t id = file.addField("id", BoundValue::makeLong());
        FileKey* key = file.addKey("byName", name, false);
        standin::FormStores stores;
        standin::findStore("faulty")->create(file, "", "people", true, stores);
        for (const char* n : {"BROWN", "SMITH", "ADAMS", "SMITH", "JONES"}) {
            file.field(name).assignText(n);
            file.field(id).assignInteger(file.recordCount() + 1);
            file.appendBuffer();
        }
        file.finishFilling();
        std::vector<std::string> seen;
        file.field(name).assignText("B");
        file.setKey(key);
        for (int step = 0; step < 12; ++step) {
            const bool forward = step % 5 != 3;
            if (withFaults) {
                faults() = Faults{1, throws, 0};
                const std::string before = file.field(name).bytes;
                const uint32_t current = file.currentRecord();
                try {
                    EXPECT_EQ(forward ? file.next() : file.previous(), kRecordNotAvailable);
                } catch (const std::runtime_error&) {
                    EXPECT_TRUE(throws);
                }
                // Past either end the file answers without asking the store.
                const bool asked = faults().failed == 1;
                faults().failNext = 0;
                EXPECT_EQ(file.field(name).bytes, before);
                EXPECT_EQ(file.currentRecord(), current);
                if (asked) {
                    EXPECT_FALSE(file.storeTrouble().empty());
                }
                asks += asked ? 1 : 0;
            }
            const int32_t code = forward ? file.next() : file.previous();
            seen.push_back(std::to_string(code) + ":" + std::to_string(file.currentRecord()) + ":" +
                           file.field(name).bytes);
        }
        return seen;
    };
    const std::vector<std::string> plain = walk(false, false);
    EXPECT_EQ(walk(true, false), plain);
    EXPECT_EQ(walk(true, true), plain);
    EXPECT_GT(asks, 12);  // most of the failed reads reached the store
    faults() = Faults{};
}

}  // namespace
