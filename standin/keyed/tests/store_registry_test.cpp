// The registry of stores: it lives for the process, refuses a scheme that
// is taken, lets a store go without ending what was opened on it, makes
// wrapped stores by name, and leaves writing to the stores that write.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "standin/keyed/faulty_store.h"
#include "standin/keyed/keyed_file.h"
#include "standin/keyed/record_store.h"
#include "standin/keyed/testing/store_faults.h"
#include "standin/keyed/store_registry.h"

namespace {

using standin::findStore;
using standin::registerStore;
using standin::StoreKind;

// A store that only reads what others made: it opens and describes, and
// writes nothing (no writing capability).
class ReadingStore final : public StoreKind {
  public:
    explicit ReadingStore(std::string scheme) : scheme_(std::move(scheme)) {}
    std::string_view scheme() const override { return scheme_; }
    void open(KeyedFile&, const std::string&, const std::string& table, standin::FormStores&) const override {
        throw standin::StoreError("no table " + table + " in " + scheme_);
    }
    standin::FileSchema describe(const std::string&, const std::string& table) const override {
        throw standin::StoreError("no table " + table + " in " + scheme_);
    }

  private:
    std::string scheme_;
};

bool listed(const std::string& scheme) {
    const std::vector<std::string> schemes = standin::storeSchemes();
    return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

TEST(StoreRegistry, ASchemeTakenIsRefusedAndTheFirstStoreStays) {
    ASSERT_TRUE(registerStore(std::make_unique<ReadingStore>("twice")));
    const StoreKind* first = findStore("twice");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(registerStore(std::make_unique<ReadingStore>("twice")));
    EXPECT_EQ(findStore("twice"), first);
    // A built-in store is not replaced either.
    const StoreKind* memory = findStore("memory");
    EXPECT_FALSE(registerStore(std::make_unique<ReadingStore>("memory")));
    EXPECT_EQ(findStore("memory"), memory);
    // Nor does a store take a wrapper's name, or a name that reads as more.
    EXPECT_FALSE(registerStore(std::make_unique<ReadingStore>("faulty")));
    for (const char* bad : {"", "a+b", "a:b", "a=b"}) {
        EXPECT_FALSE(registerStore(std::make_unique<ReadingStore>(bad))) << bad;
    }
    EXPECT_FALSE(registerStore(nullptr));
}

TEST(StoreRegistry, AStoreUnregisteredIsFoundNoMoreButWhatWasHandedOutStaysGood) {
    ASSERT_TRUE(registerStore(std::make_unique<ReadingStore>("passing")));
    const StoreKind* handedOut = findStore("passing");
    ASSERT_NE(handedOut, nullptr);
    EXPECT_TRUE(listed("passing"));
    EXPECT_TRUE(standin::unregisterStore("passing"));
    EXPECT_EQ(findStore("passing"), nullptr);
    EXPECT_FALSE(listed("passing"));
    EXPECT_FALSE(standin::unregisterStore("passing"));
    EXPECT_EQ(handedOut->scheme(), "passing");  // still there, as files opened on it need
    // The scheme is free again, for a store of its own.
    ASSERT_TRUE(registerStore(std::make_unique<ReadingStore>("passing")));
    EXPECT_NE(findStore("passing"), nullptr);
    EXPECT_NE(findStore("passing"), handedOut);
}

TEST(StoreRegistry, AWrappedStoreIsMadeByNameOnceAndGoesWithWhatItWraps) {
    const StoreKind* wrapped = findStore("faulty+memory");
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->scheme(), "faulty+memory");
    EXPECT_EQ(findStore("faulty+memory"), wrapped);
    EXPECT_FALSE(wrapped->keepsTables());  // the memory store's answer
    EXPECT_NE(findStore("faulty+faulty+memory"), nullptr);
    for (const char* none : {"faulty+", "faulty+nothing", "nothing+memory", "+memory", "faulty"}) {
        EXPECT_EQ(findStore(none), nullptr) << none;
    }
    EXPECT_FALSE(listed("faulty+memory"));  // the stores listed are the registered ones
    EXPECT_EQ(standin::storeWrappers(), std::vector<std::string>{"faulty"});
    // Through the name a scenario or `run --store` writes.
    const auto named = standin::parseStoreName("faulty+memory:somewhere");
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->kind, wrapped);
    EXPECT_EQ(named->location, "somewhere");

    ASSERT_TRUE(registerStore(std::make_unique<ReadingStore>("inner")));
    ASSERT_NE(findStore("faulty+inner"), nullptr);
    ASSERT_TRUE(standin::unregisterStore("inner"));
    EXPECT_EQ(findStore("faulty+inner"), nullptr);
}

TEST(StoreRegistry, WritingIsTheStoresThatWrite) {
    ASSERT_TRUE(registerStore(std::make_unique<ReadingStore>("reader")));
    const StoreKind* reader = findStore("reader");
    EXPECT_EQ(reader->writing(), nullptr);
    EXPECT_EQ(findStore("faulty+reader")->writing(), nullptr);
    try {
        standin::writingOf(*reader);
        FAIL() << "a reading store wrote";
    } catch (const standin::StoreError& e) {
        EXPECT_STREQ(e.what(), "the reader store makes no tables");
    }
    EXPECT_NE(findStore("memory")->writing(), nullptr);
    EXPECT_NE(findStore("faulty+memory")->writing(), nullptr);
}

// Told the store is down, every read of a file on it fails with the
// faulty store's reason, and the file reads as before once it is up.
TEST(FaultyStore, ADownStoreFailsEveryReadUntilItIsUp) {
    KeyedFile file("people");
    const size_t name = file.addField("name", BoundValue::makeString(8));
    FileKey* byName = file.addKey("byName", name, false);
    standin::FormStores stores;
    standin::writingOf(*findStore("faulty+memory")).create(file, "", "people", true, stores);
    for (const char* n : {"BROWN", "ADAMS"}) {
        file.field(name).assignText(n);
        file.appendBuffer();
    }
    file.finishFilling();
    file.setKey(byName);
    file.field(name).assignText("");

    standin::storeFaults() = standin::StoreFaults{0, false, true, 0};
    EXPECT_EQ(file.next(), standin::kRecordNotAvailable);
    EXPECT_EQ(file.storeTrouble(), "the faulty store was told to fail");
    EXPECT_EQ(file.next(), standin::kRecordNotAvailable);
    EXPECT_EQ(standin::storeFaults().failed, 2);

    standin::storeFaults() = standin::StoreFaults{};
    EXPECT_EQ(file.next(), standin::kNoError);
    EXPECT_EQ(file.field(name).text(), "ADAMS   ");
    EXPECT_TRUE(file.storeTrouble().empty());
}

}  // namespace
