// The pieces every front end shares: the pick list's rows, moves and
// jumps, and the alerts' names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "front/core/alerts.h"
#include "front/core/pick_list_model.h"
#include "front/core/testing/browse_window_probe.h"
#include "standin/sqlite/sqlite_file.h"
#include "standin/keyed/testing/key_order.h"

namespace front {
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

    // Every row held.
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
    PickListModel model(file, byName, "SWEDEN  ", 10);
    EXPECT_TRUE(model.holdsWholeFile());
    EXPECT_EQ(names(model), (std::vector<std::string>{"Germany", "Ghana", "Spain", "sweden", "\xc5land"}));
    EXPECT_EQ(model.record(model.selected()), 1u);
    EXPECT_EQ(model.top(), 0u);
    EXPECT_EQ(PickListModel(file, byName, "Swe", 10).selected(), 0u);  // no record of that name
    EXPECT_EQ(PickListModel(file, byName, "", 10).selected(), 0u);
    // A key with letter case: only the exact text names a record.
    EXPECT_EQ(PickListModel(file, byCode, "gh", 10).selected(), 0u);
    PickListModel byCodeModel(file, byCode, "GH", 10);
    EXPECT_EQ(byCodeModel.value(byCodeModel.selected(), 0), "Ghana");
    // No key: record order.
    EXPECT_EQ(names(PickListModel(file, nullptr, "", 10)).front(), "sweden");
}

TEST_F(PickList, TypingJumpsMovesClampAndClearTheTypedText) {
    PickListModel model(file, byName, "", 10);
    EXPECT_TRUE(model.type('s'));
    EXPECT_EQ(model.value(model.selected(), 0), "Spain");
    EXPECT_TRUE(model.type('W'));
    EXPECT_EQ(model.value(model.selected(), 0), "sweden");
    EXPECT_EQ(model.findNote(), U"find: sW");
    EXPECT_FALSE(model.type('x'));  // nothing begins with "swx"
    EXPECT_EQ(model.typed(), U"sWx");
    EXPECT_EQ(model.findNote(), U"nothing begins with \"sWx\"");
    EXPECT_EQ(model.value(model.selected(), 0), "sweden");
    // More of it finds nothing either; Backspace takes back one character
    // at a time, to the text that found a record.
    EXPECT_FALSE(model.type('y'));
    EXPECT_EQ(model.findNote(), U"nothing begins with \"sWxy\"");
    model.eraseTyped();
    EXPECT_EQ(model.findNote(), U"nothing begins with \"sWx\"");
    model.eraseTyped();
    EXPECT_EQ(model.typed(), U"sW");
    EXPECT_TRUE(model.typedFound());
    EXPECT_EQ(model.findNote(), U"find: sW");
    EXPECT_EQ(model.value(model.selected(), 0), "sweden");
    model.eraseTyped();
    EXPECT_EQ(model.typed(), U"s");
    // A character the host's set lacks begins no key; Backspace takes it back.
    EXPECT_FALSE(model.type(U'\u0436'));
    EXPECT_EQ(model.findNote(), U"nothing begins with \"s\u0436\"");
    model.eraseTyped();
    EXPECT_EQ(model.findNote(), U"find: s");
    EXPECT_FALSE(model.type(U'\u00e5'));  // nothing begins with "s\xe5"
    EXPECT_EQ(model.value(model.selected(), 0), "sweden");
    model.moveBy(-100);
    EXPECT_EQ(model.selected(), 0u);
    EXPECT_EQ(model.typed(), U"");
    EXPECT_EQ(model.findNote(), U"");
    model.moveBy(100);
    EXPECT_EQ(model.selected(), 4u);
    model.select(2);
    EXPECT_EQ(model.value(model.selected(), 0), "Spain");
    EXPECT_TRUE(model.type(U'\u00e5'));  // the host's upper case: \xc5
    EXPECT_EQ(model.value(model.selected(), 0), "\xc5land");
    model.moveToEnd(false);
    EXPECT_EQ(model.value(model.selected(), 0), "Germany");
    model.moveToEnd(true);
    EXPECT_EQ(model.value(model.selected(), 0), "\xc5land");
    model.select(99);  // past the rows held: the last
    EXPECT_EQ(model.selected(), 4u);
}

TEST(PickListEmpty, HasNothingToChoose) {
    KeyedFile file("empty");
    file.addField("name", BoundValue::makeString(4));
    FileKey* key = file.addKey("byname", 0, true);
    PickListModel model(file, key, "x", 10);
    EXPECT_TRUE(model.empty());
    model.moveBy(1);
    model.moveBy(-1);
    model.moveToEnd(true);
    model.select(3);
    model.setViewRows(0);
    EXPECT_FALSE(model.type('a'));
    EXPECT_TRUE(model.empty());
    EXPECT_EQ(model.selected(), 0u);
}

// A list far longer than the rows it holds: every row, reached by any move
// (jumps to either end, pages and steps back and forth past what it holds,
// a new height), is the record the key's order has there and stays in
// view, in memory and in SQLite.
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
    constexpr long kRecords = 2500;
    for (long i = 0; i < kRecords; ++i) {
        const std::string name = "n" + std::to_string(i * 7919 % 1250);  // each name twice
        for (KeyedFile* file : {&memory, &database}) {
            file->field(0).assignText(name);
            file->appendBuffer();
        }
    }
    memory.finishFilling();
    database.finishFilling();
    const std::vector<uint32_t> order = standin::keyOrder(memory, memoryKey);
    // Each move and the rank of the record it leads to.
    struct Move {
        enum { By, First, Last, Height } kind;
        long rows;
    };
    const Move moves[] = {{Move::By, 1},       {Move::Last, 0},     {Move::By, -1},   {Move::By, -1200},
                          {Move::By, 1},       {Move::By, -2},      {Move::Height, 7}, {Move::By, -500},
                          {Move::By, 1200},    {Move::First, 0},    {Move::By, 5},     {Move::By, 1995},
                          {Move::By, -500},    {Move::Height, 40},  {Move::By, 5000},  {Move::By, -5000},
                          {Move::By, 1250}};
    for (auto [file, key] : {std::pair{&memory, memoryKey}, std::pair{&database, databaseKey}}) {
        PickListModel model(*file, key, "", 20);
        long rank = 0;
        for (const Move& move : moves) {
            switch (move.kind) {
                case Move::By:
                    model.moveBy(move.rows);
                    rank = std::clamp(rank + move.rows, 0L, kRecords - 1);
                    break;
                case Move::First: model.moveToEnd(false); rank = 0; break;
                case Move::Last: model.moveToEnd(true); rank = kRecords - 1; break;
                case Move::Height: model.setViewRows(static_cast<size_t>(move.rows)); break;
            }
            ASSERT_EQ(model.record(model.selected()), order[static_cast<size_t>(rank)]) << rank;
            // In view, the view filled, and the rows held in the key's order.
            EXPECT_GE(model.selected(), model.top());
            EXPECT_LT(model.selected(), model.top() + model.viewRows());
            EXPECT_GE(model.size(), std::min<size_t>(model.top() + model.viewRows(), kRecords));
            const size_t first = static_cast<size_t>(rank) - model.selected();
            for (size_t row = 0; row < model.size(); ++row) EXPECT_EQ(model.record(row), order[first + row]);
        }
        PickListModel highlighted(*file, key, "N1249", 20);
        EXPECT_EQ(highlighted.value(highlighted.selected(), 0), "n1249");
        EXPECT_EQ(highlighted.selected() - highlighted.top(), 10u);  // in the middle of the view
        EXPECT_TRUE(highlighted.type('n'));
        EXPECT_TRUE(highlighted.type('9'));
        EXPECT_EQ(highlighted.value(highlighted.selected(), 0), "n9");
    }
    std::filesystem::remove(path);
}

// A view's copy of the rows, kept by the changes the model announces
// (as a toolkit's table model keeps its view), matches the rows held after
// every move, scroll and jump; a scroll leaves the highlight where it is
// until the list lets go of its row.
TEST(PickListRows, AnnouncedChangesKeepACopyOfTheRowsAndScrollingKeepsTheHighlight) {
    KeyedFile file("names");
    file.addField("name", BoundValue::makeString(6));
    FileKey* key = file.addKey("byname", 0, true);
    for (int i = 0; i < 5000; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "n%04d", (i * 7919) % 5000);
        file.field(0).assignText(name);
        file.appendBuffer();
    }
    PickListModel model(file, key, "N2500", 20);
    std::vector<uint32_t> copy(model.size());
    for (size_t row = 0; row < model.size(); ++row) copy[row] = model.record(row);
    size_t first = 0, count = 0;
    bool inserting = false;
    model.watchRows(RowChanges{
        [&](size_t f, size_t c) { first = f, count = c, inserting = true; },
        [&] {
            ASSERT_TRUE(inserting);
            inserting = false;
            copy.insert(copy.begin() + static_cast<long>(first), count, 0);
            for (size_t row = first; row < first + count; ++row) copy[row] = model.record(row);
        },
        [&](size_t f, size_t c) { first = f, count = c; },
        [&] { copy.erase(copy.begin() + static_cast<long>(first), copy.begin() + static_cast<long>(first + count)); },
        [&] { copy.clear(); },
        [&] {
            for (size_t row = 0; row < model.size(); ++row) copy.push_back(model.record(row));
        },
    });
    auto held = [&] {
        std::vector<uint32_t> rows;
        for (size_t row = 0; row < model.size(); ++row) rows.push_back(model.record(row));
        return rows;
    };
    const uint32_t highlighted = model.record(model.selected());
    // Scrolling down far past the rows read at first: the rows come, the
    // highlight stays on its record while the list holds it.
    size_t top = model.top();
    for (int i = 0; i < 20; ++i) {
        model.scrollTo(model.top() + 15);
        EXPECT_EQ(copy, held());
        EXPECT_EQ(model.top(), top + 15 * static_cast<size_t>(i + 1));
    }
    EXPECT_EQ(model.record(model.selected()), highlighted);
    EXPECT_EQ(model.value(model.top(), 0), "n" + std::to_string(2500 - 10 + 300));
    // Far enough that the list lets go of it: the highlight comes along.
    for (int i = 0; i < 200; ++i) model.scrollTo(model.top() + 20);
    EXPECT_EQ(copy, held());
    EXPECT_LE(model.size(), 1000u);
    EXPECT_NE(model.record(model.selected()), highlighted);
    EXPECT_LT(model.selected(), model.size());
    // And back up, to the file's first record.
    for (int i = 0; i < 400 && model.top() > 0; ++i) model.scrollTo(model.top() > 20 ? model.top() - 20 : 0);
    EXPECT_EQ(model.value(model.top(), 0), "n0000");
    EXPECT_EQ(copy, held());
    // Moves, jumps and both ends keep the copy too.
    model.moveBy(3000);
    EXPECT_EQ(copy, held());
    model.moveToEnd(true);
    EXPECT_EQ(copy, held());
    EXPECT_TRUE(model.type(U'n'));
    EXPECT_TRUE(model.type(U'1'));
    EXPECT_EQ(copy, held());
    model.movePage(false);
    EXPECT_EQ(copy, held());
}

// Opening, paging, both ends and type-to-find on a million records read
// about the rows shown, not the file.
TEST(PickListLong, ReadsOnlyAboutTheRowsShown) {
    KeyedFile file("long");
    file.addField("name", BoundValue::makeString(11));
    FileKey* key = file.addKey("byname", 0, true);
    constexpr int kRecords = 1000000;
    for (int i = kRecords - 1; i >= 0; --i) {  // added against the key's order
        char name[16];
        std::snprintf(name, sizeof name, "name%07d", i);
        file.field(0).assignText(name);
        file.appendBuffer();
    }
    constexpr size_t kViewRows = 30;
    PickListModel model(file, key, "NAME0500000", kViewRows);
    EXPECT_EQ(model.value(model.selected(), 0), "name0500000");
    EXPECT_LE(testing::BrowseWindowProbe::rowsRead(model.window()), 5 * kViewRows);  // the record and a few screens around it
    for (int i = 0; i < 10; ++i) model.moveBy(static_cast<long>(kViewRows) - 1);
    EXPECT_EQ(model.value(model.selected(), 0), "name0500290");
    for (int i = 0; i < 20; ++i) model.moveBy(-1);
    model.moveToEnd(true);
    EXPECT_EQ(model.value(model.selected(), 0), "name0999999");
    model.moveToEnd(false);
    EXPECT_EQ(model.value(model.selected(), 0), "name0000000");
    EXPECT_TRUE(model.type('N'));
    EXPECT_TRUE(model.type('a'));
    for (char c : std::string("me07")) EXPECT_TRUE(model.type(static_cast<uint8_t>(c)));
    EXPECT_EQ(model.value(model.selected(), 0), "name0700000");
    EXPECT_LT(testing::BrowseWindowProbe::rowsRead(model.window()), 40 * kViewRows);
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
}  // namespace front
