// The pieces every front end shares: the pick list's rows, moves and
// jumps, and the alerts' names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim/ui/alerts.h"
#include "sim/ui/pick_list_model.h"
#include "standin/sqlite_file.h"

namespace sim::ui {
namespace {

// Records added out of key order; the key ignores letter case.
class PickList : public ::testing::Test {
  protected:
    void SetUp() override {
        file.addField("name", BoundValue::makeString(12));
        file.addField("code", BoundValue::makeString(2));
        byName = file.addKey("byname", 0, true);
        byCode = file.addKey("bycode", 1, false);
        for (auto [name, code] : {std::pair{"sweden", "SE"}, {"Germany", "DE"}, {"Ghana", "GH"},
                                  {"\xc5land", "AX"}, {"Spain", "ES"}}) {
            file.field(0).assignText(name);
            file.field(1).assignText(code);
            file.appendBuffer();
        }
    }

    std::vector<std::string> names(const PickListModel& model) {
        std::vector<std::string> out;
        for (size_t row = 0; row < model.size(); ++row) out.push_back(model.value(row, 0));
        return out;
    }

    KeyedFile file{"countries"};
    FileKey* byName = nullptr;
    FileKey* byCode = nullptr;
};

TEST_F(PickList, ShowsKeyOrderAndHighlightsTheEntrysRecord) {
    PickListModel model(file, byName, "SWEDEN  ");
    EXPECT_EQ(names(model), (std::vector<std::string>{"Germany", "Ghana", "Spain", "sweden", "\xc5land"}));
    EXPECT_EQ(model.record(model.selected()), 1u);
    EXPECT_EQ(PickListModel(file, byName, "Swe").selected(), 0u);  // no record of that name
    EXPECT_EQ(PickListModel(file, byName, "").selected(), 0u);
    // A key with letter case: only the exact text names a record.
    EXPECT_EQ(PickListModel(file, byCode, "gh").selected(), 0u);
    PickListModel byCodeModel(file, byCode, "GH");
    EXPECT_EQ(byCodeModel.value(byCodeModel.selected(), 0), "Ghana");
    // No key: record order.
    EXPECT_EQ(names(PickListModel(file, nullptr, "")).front(), "sweden");
}

TEST_F(PickList, TypingJumpsMovesClampAndClearTheTypedText) {
    PickListModel model(file, byName, "");
    EXPECT_TRUE(model.type('s'));
    EXPECT_EQ(model.value(model.selected(), 0), "Spain");
    EXPECT_TRUE(model.type('W'));
    EXPECT_EQ(model.value(model.selected(), 0), "sweden");
    EXPECT_FALSE(model.type('x'));  // nothing begins with "swx"
    EXPECT_EQ(model.typed(), "sW");
    EXPECT_EQ(model.value(model.selected(), 0), "sweden");
    model.eraseTyped();
    EXPECT_EQ(model.typed(), "s");
    EXPECT_FALSE(model.type(static_cast<uint8_t>('\xe5')));  // nothing begins with "så"
    EXPECT_EQ(model.value(model.selected(), 0), "sweden");
    model.moveBy(-100);
    EXPECT_EQ(model.selected(), 0u);
    EXPECT_EQ(model.typed(), "");
    model.moveBy(100);
    EXPECT_EQ(model.selected(), 4u);
    model.moveTo(2);
    EXPECT_TRUE(model.type(static_cast<uint8_t>('\xe5')));  // the host's upper case: Å
    EXPECT_EQ(model.value(model.selected(), 0), "\xc5land");
}

TEST(PickListEmpty, HasNothingToChoose) {
    KeyedFile file("empty");
    file.addField("name", BoundValue::makeString(4));
    FileKey* key = file.addKey("byname", 0, true);
    PickListModel model(file, key, "x");
    EXPECT_EQ(model.size(), 0u);
    model.moveBy(1);
    model.moveTo(3);
    EXPECT_FALSE(model.type('a'));
}

// A list far longer than the rows it keeps at hand: every row, reached in
// any order (jumps to either end, back and forth across the window's
// edges), is the record the key's order has there, in memory and in SQLite.
TEST(PickListPaging, EveryRowIsTheKeysOrderWhereverItIsReached) {
    auto declare = [](KeyedFile& file) {
        file.addField("name", BoundValue::makeString(6));
        return file.addKey("byname", 0, true);
    };
    KeyedFile memory("names");
    FileKey* memoryKey = declare(memory);
    KeyedFile database("names");
    FileKey* databaseKey = declare(database);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("pick-list-" + std::to_string(::getpid()) + ".db")).string();
    standin::createSqliteTable(database, path, "names", true);
    for (int i = 0; i < 2500; ++i) {
        const std::string name = "n" + std::to_string(i * 7919 % 1250);  // each name twice
        for (KeyedFile* file : {&memory, &database}) {
            file->field(0).assignText(name);
            file->appendBuffer();
        }
    }
    memory.finishFilling();
    database.finishFilling();
    const std::vector<uint32_t> order = memory.keyOrder(memoryKey);
    const size_t visits[] = {0, 1, 2499, 2498, 1200, 1199, 1201, 700, 1900, 5, 2000, 1500, 0, 2499, 1250};
    for (auto [file, key] : {std::pair{&memory, memoryKey}, std::pair{&database, databaseKey}}) {
        PickListModel model(*file, key, "");
        ASSERT_EQ(model.size(), order.size());
        for (size_t row : visits) EXPECT_EQ(model.record(row), order[row]) << row;
        for (size_t row = 2499; row > 1900; --row) EXPECT_EQ(model.record(row), order[row]) << row;
        EXPECT_EQ(model.record(2500), 0u);  // past the end: no record
        PickListModel highlighted(*file, key, "N1249");
        EXPECT_EQ(highlighted.value(highlighted.selected(), 0), "n1249");
        EXPECT_TRUE(highlighted.type('n'));
        EXPECT_TRUE(highlighted.type('9'));
        EXPECT_EQ(highlighted.value(highlighted.selected(), 0), "n9");
    }
    std::filesystem::remove(path);
}

TEST(Alerts, SoundNamesAndTheLogsBeeps) {
    EXPECT_EQ(soundName(0), "default");
    EXPECT_EQ(soundName(0x10), "hand");
    EXPECT_EQ(soundName(0x20), "question");
    EXPECT_EQ(soundName(0x30), "exclamation");
    EXPECT_EQ(soundName(0x40), "asterisk");
    EXPECT_EQ(soundName(0x50), "sound 0x50");
    namespace logged = standin::logged;
    EXPECT_EQ(soundsIn({logged::Post{1, 2}, logged::Beep{48}, logged::Select{4, 2}, logged::Beep{0}}),
              (std::vector<uint32_t>{48, 0}));
}

}  // namespace
}  // namespace sim::ui
