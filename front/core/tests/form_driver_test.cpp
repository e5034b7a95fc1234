// What both front ends do around an input, on a form whose lookup file's
// store can be made to fail: refusals, alerts named, and a store that
// cannot answer said on the status line until it answers again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "front/core/alerts.h"
#include "front/core/form_driver.h"
#include "front/core/pick_list_model.h"
#include "sim/form/replay.h"
#include "standin/keyed/memory_store.h"

namespace front {
namespace {

using standin::StoreResult;
using standin::StoreRow;

constexpr const char* kForm = R"(
file people
field name string 10
field city string 12
key byname name nocase
record "ADAMS" "Derby"
record "JONES" "Cardiff"
record "SMITH" "London"
var entered string 10
var cityof string 12
var request real
var response long
lookupfield 1 entered name city people byname cityof - - 2
lookupbutton 2 name entered people request response 1
hidebutton 1 2 0
init 0x82
focus 1
)";

// The records of a store in memory, and a switch that makes every read
// and open fail as a database that went away does.
class SwitchedStore final : public standin::RecordReader {
  public:
    explicit SwitchedStore(std::unique_ptr<standin::RecordReader> inner) : inner_(std::move(inner)) {}
    bool down = false;

    StoreResult end(size_t key, bool last, StoreRow& row) override {
        return down ? StoreResult::Failed : inner_->end(key, last, row);
    }
    StoreResult seek(size_t key, std::string_view sortKey, bool forward, StoreRow& row) override {
        return down ? StoreResult::Failed : inner_->seek(key, sortKey, forward, row);
    }
    StoreResult step(size_t key, const standin::KeyPlace& from, bool forward, StoreRow& row) override {
        return down ? StoreResult::Failed : inner_->step(key, from, forward, row);
    }
    StoreResult read(uint32_t record, StoreRow& row) override {
        return down ? StoreResult::Failed : inner_->read(record, row);
    }
    std::optional<uint32_t> recordCount() override { return down ? std::nullopt : inner_->recordCount(); }
    StoreResult open(std::optional<std::string_view> otherName) override {
        return down ? StoreResult::Failed : inner_->open(otherName);
    }
    std::string failureReason() const override { return "server closed the connection unexpectedly"; }

  private:
    std::unique_ptr<standin::RecordReader> inner_;
};

class Driver : public ::testing::Test {
  protected:
    void SetUp() override {
        session = sim::replayed("driver.scenario", kForm);
        session->takeLog();
        // The file's records moved into a store that can be switched off.
        KeyedFile& file = session->form().file(0);
        auto memory = std::make_unique<standin::MemoryStore>(file.schema());
        for (uint32_t record = 1; record <= file.recordCount(); ++record) {
            std::vector<BoundValue> values;
            for (size_t field = 0; field < file.fieldCount(); ++field) values.push_back(file.recordValue(record, field));
            std::vector<const BoundValue*> row;
            for (const BoundValue& value : values) row.push_back(&value);
            memory->append(row);
        }
        auto switched = std::make_unique<SwitchedStore>(std::move(memory));
        store = switched.get();
        file.useStore(std::move(switched));
        driver = std::make_unique<FormDriver>(*session, hooks());
    }

    FrontEndHooks hooks() {
        return FrontEndHooks{
            [this](uint32_t sound) { sounds.push_back(sound); },
            [this] { ++refusals; },
            [this] { ++redraws; },
            [this](const engine::PickRequest&) -> std::optional<uint32_t> {
                ++picks;
                statusInPick = driver->status();
                return std::nullopt;
            },
        };
    }

    std::string text() { return session->show(engine::shown::Text{1}); }

    std::unique_ptr<engine::Session> session;
    SwitchedStore* store = nullptr;
    std::unique_ptr<FormDriver> driver;
    std::vector<uint32_t> sounds;
    int refusals = 0, redraws = 0, picks = 0;
    StatusMessage statusInPick;
};

TEST_F(Driver, RefusalsAndAlertsAreSaidAndSounded) {
    EXPECT_FALSE(driver->take(engine::UserInput::typed(U'\u0436')));
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(driver->status(), (StatusMessage{L"Refused: U+0436 \u0436 has no Windows-1252 character", false}));
    EXPECT_TRUE(driver->take(engine::UserInput::typed(U'j')));
    EXPECT_EQ(text(), "text 1 \"JONES\"");
    EXPECT_EQ(driver->status(), StatusMessage{});  // an input that reached the form clears it
    // A miss: the alert sounds, is named, and shows before the pick list
    // opens over the form, which is drawn first.
    EXPECT_TRUE(driver->take(std::vector<engine::UserInput>{engine::UserInput::named(standin::NamedKey::End), engine::UserInput::typed(U'q')}));
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(soundName(sounds[0]), "exclamation");
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(statusInPick, (StatusMessage{L"Alert sound: exclamation", true}));
    EXPECT_EQ(driver->status(), (StatusMessage{L"Alert sound: exclamation", true}));
}

TEST_F(Driver, AStoreThatFailsIsSaidUntilItAnswersAgain) {
    driver->take(engine::UserInput::typed(U'j'));
    EXPECT_EQ(driver->storeTrouble(), L"");
    store->down = true;
    driver->take(engine::UserInput::named(standin::NamedKey::Down));
    const std::wstring said =
        L"The lookup file people cannot be read: server closed the connection unexpectedly";
    EXPECT_EQ(driver->storeTrouble(), said);
    EXPECT_EQ(driver->status(), (StatusMessage{said, true}));
    EXPECT_EQ(session->storeTrouble(), (std::optional<engine::StoreTrouble>{engine::StoreTrouble{"people", "server closed the connection unexpectedly"}}));
    // It stays said while the file is not read again (the focus moves on).
    driver->take(engine::UserInput::named(standin::NamedKey::Tab));
    EXPECT_EQ(driver->status().text, said);
    driver->take(engine::UserInput::named(standin::NamedKey::BackTab));
    store->down = false;
    driver->take(engine::UserInput::named(standin::NamedKey::Down));
    EXPECT_EQ(driver->storeTrouble(), L"");
    EXPECT_EQ(driver->status(), StatusMessage{});
    EXPECT_EQ(session->storeTrouble(), std::nullopt);
    EXPECT_NE(text(), "text 1 \"\"");
}

TEST(StoreTroubleText, NamesTheFileAndKeepsTheStoresWords) {
    // A host name in Windows-1252, a store's message in UTF-8 (a byte
    // that is no UTF-8 shown as U+FFFD).
    EXPECT_EQ(storeTroubleText({"caf\xe9", "connexion refus\xc3\xa9" "e \xff"}),
              L"The lookup file caf\u00e9 cannot be read: connexion refus\u00e9e \uFFFD");
}

// Both pick lists say a failing store in the same words: a list that got
// no record says the file cannot be read, and its count is unknown, not 0.
TEST_F(Driver, APickListOverAFailingStoreSaysSoAndNoCount) {
    KeyedFile& file = session->form().file(0);
    {
        PickListModel list(file, file.keys[0].get(), "JONES", 5);
        EXPECT_EQ(list.recordCount(), std::optional<uint32_t>(3));
        EXPECT_EQ(recordCountText(list.recordCount()), U"3 records");
        EXPECT_EQ(unreadNote(list), U"");
    }
    store->down = true;
    PickListModel list(file, file.keys[0].get(), "JONES", 5);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.recordCount(), std::nullopt);
    EXPECT_EQ(recordCountText(list.recordCount()), U"record count unknown");
    EXPECT_EQ(unreadNote(list), U"the file cannot be read");
    EXPECT_EQ(recordCountText(1), U"1 record");
    EXPECT_EQ(recordCountText(0), U"0 records");
}

}  // namespace
}  // namespace front
