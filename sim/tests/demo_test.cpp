// The demo's pieces that need no terminal: decoding what terminals send,
// the form's layout and clicks, the pick list's moves and jumps, the
// alerts, and what an input does to the form.
#include <gtest/gtest.h>

#include <curses.h>
#include <unistd.h>

#include <filesystem>

#include "sim/demo/alerts.h"
#include "sim/demo/form_input.h"
#include "sim/demo/form_layout.h"
#include "sim/demo/input.h"
#include "sim/demo/pick_list_model.h"
#include "sim/demo/screen_text.h"
#include "standin/host_model.h"
#include "standin/sqlite_file.h"

namespace sim::demo {
namespace {

using standin::NamedKey;

// Compares only the payload that the kind uses: the named key or the character. Click positions
// are left out, so two clicks at different places count as the same input.
bool sameInput(const Input& a, const Input& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == InputKind::Key) return a.key == b.key;
    if (a.kind == InputKind::Character) return a.character == b.character;
    return true;
}

TEST(DemoInput, EscapeSequencesOfTheCommonTerminals) {
    struct Case {
        std::u32string rest;
        Input input;
    };
    // Each `rest` is what follows the ESC byte, so an empty one is the Escape key itself. In
    // xterm's sequences the number after the semicolon is one plus a bit mask of modifiers: 3 is
    // 1+2 for Alt, 5 is 1+4 for Ctrl, 9 is 1+8 for Meta. Sequences with an unexpected modifier,
    // too many parameters or a huge number must come out as Ignored, not as the plain key.
    const Case cases[] = {
        {U"", Input::of(InputKind::Escape)},
        {U"[B", Input::named(NamedKey::Down)},
        {U"OB", Input::named(NamedKey::Down)},
        {U"[A", Input::named(NamedKey::Up)},
        {U"[C", Input::named(NamedKey::Right)},
        {U"OD", Input::named(NamedKey::Left)},
        {U"[H", Input::named(NamedKey::Home)},
        {U"OF", Input::named(NamedKey::End)},
        {U"[1;3B", Input::named(NamedKey::AltDown)},  // xterm, tmux
        {U"[1;9B", Input::named(NamedKey::AltDown)},  // meta as its own modifier
        {U"[1;5B", Input::of(InputKind::Ignored)},    // Ctrl+Down: not the form's
        {U"[1;3A", Input::of(InputKind::Ignored)},
        {U"[Z", Input::named(NamedKey::BackTab)},  // Shift+Tab
        {U"[1;2Z", Input::of(InputKind::Ignored)},
        {U"[3~", Input::named(NamedKey::Delete)},
        {U"[1~", Input::named(NamedKey::Home)},
        {U"[4~", Input::named(NamedKey::End)},
        {U"[5~", Input::of(InputKind::PageUp)},
        {U"[6~", Input::of(InputKind::PageDown)},
        {U"[21~", Input::of(InputKind::Quit)},
        {U"OQ", Input::of(InputKind::ShowState)},
        {U"[3;5~", Input::of(InputKind::Ignored)},
        {U"[1;2;3B", Input::of(InputKind::Ignored)},
        {U"[99999B", Input::of(InputKind::Ignored)},
        {U"[", Input::of(InputKind::Ignored)},
        {U"x", Input::of(InputKind::Ignored)},  // Alt+x
    };
    for (const auto& c : cases) {
        // The failure message narrows each char32_t to a char, which loses nothing here because
        // the sequences are all ASCII.
        EXPECT_TRUE(sameInput(decodeEscapeSequence(c.rest), c.input))
            << std::string(c.rest.begin(), c.rest.end());
    }
}

// Terminals differ in whether Backspace sends 0x7F or 0x08, so both must decode to the same key.
// Other control characters are ignored, including 0x85 from the range above ASCII.
TEST(DemoInput, CharactersAndFunctionKeys) {
    EXPECT_TRUE(sameInput(decodeCharacter(U'\t'), Input::named(NamedKey::Tab)));
    EXPECT_TRUE(sameInput(decodeCharacter(U'\r'), Input::of(InputKind::Enter)));
    EXPECT_TRUE(sameInput(decodeCharacter(0x7F), Input::named(NamedKey::Backspace)));
    EXPECT_TRUE(sameInput(decodeCharacter(0x08), Input::named(NamedKey::Backspace)));
    EXPECT_TRUE(sameInput(decodeCharacter(0x11), Input::of(InputKind::Quit)));  // Ctrl+Q
    EXPECT_TRUE(sameInput(decodeCharacter(U'a'), Input{InputKind::Character, U'a'}));
    EXPECT_TRUE(sameInput(decodeCharacter(U' '), Input{InputKind::Character, U' '}));
    EXPECT_TRUE(sameInput(decodeCharacter(U'\u0436'), Input{InputKind::Character, U'\u0436'}));
    EXPECT_TRUE(sameInput(decodeCharacter(0x01), Input::of(InputKind::Ignored)));
    EXPECT_TRUE(sameInput(decodeCharacter(0x85), Input::of(InputKind::Ignored)));

    // Alt+Down has no fixed KEY_ constant in curses, so its code is passed in as the second
    // argument; 600 is just a number apart from the constants used below. Passing 0 must not turn
    // key code 0 into Alt+Down, which the last case checks.
    const int altDown = 600;
    EXPECT_TRUE(sameInput(decodeFunctionKey(altDown, altDown), Input::named(NamedKey::AltDown)));
    EXPECT_TRUE(sameInput(decodeFunctionKey(KEY_DOWN, altDown), Input::named(NamedKey::Down)));
    EXPECT_TRUE(sameInput(decodeFunctionKey(KEY_DC, 0), Input::named(NamedKey::Delete)));
    EXPECT_TRUE(sameInput(decodeFunctionKey(KEY_BTAB, 0), Input::named(NamedKey::BackTab)));
    EXPECT_TRUE(sameInput(decodeFunctionKey(KEY_F(2), 0), Input::of(InputKind::ShowState)));
    EXPECT_TRUE(sameInput(decodeFunctionKey(KEY_F(10), 0), Input::of(InputKind::Quit)));
    EXPECT_TRUE(sameInput(decodeFunctionKey(KEY_RESIZE, 0), Input::of(InputKind::Resize)));
    EXPECT_TRUE(sameInput(decodeFunctionKey(KEY_F(5), 0), Input::of(InputKind::Ignored)));
    EXPECT_TRUE(sameInput(decodeFunctionKey(0, 0), Input::of(InputKind::Ignored)));
}

// A host with a 10-character entry 1, a button 2 and a 3-character entry 3.
class DemoForm : public ::testing::Test {
  protected:
    // The host is process-wide, so it is reset first to drop controls from earlier tests. It is
    // given the addresses of this fixture's values, and TearDown resets it again while those
    // members still exist.
    void SetUp() override {
        standin::resetHost();
        standin::Host& host = standin::host();
        host.addEntry(1, &name);
        host.addButton(2);
        host.addEntry(3, &code);
    }
    void TearDown() override { standin::resetHost(); }

    BoundValue name = BoundValue::makeString(10);
    BoundValue code = BoundValue::makeString(3);
    // Control 3 is left without a caption on purpose of the layout test, which expects the
    // fallback "Entry 3" for it.
    std::map<int16_t, std::string> captions{{1, "Name"}, {2, "Pick..."}};
};

TEST_F(DemoForm, LayoutPutsEachControlOnItsRowAndFindsClicks) {
    FormLayout layout = layOutForm(standin::host().controls(), captions, 80);
    ASSERT_EQ(layout.places.size(), 3u);
    const ControlPlace& name1 = layout.places[0];
    const ControlPlace& button = layout.places[1];
    const ControlPlace& code3 = layout.places[2];
    EXPECT_EQ(code3.caption, "Entry 3");
    EXPECT_LT(name1.row, button.row);
    EXPECT_LT(button.row, code3.row);
    EXPECT_EQ(name1.width, 10);
    EXPECT_EQ(code3.width, 3);
    EXPECT_EQ(name1.column, code3.column);
    // Seven is the length of "Entry 3", the longest caption in front of an entry box. The boxes
    // share one column, so that caption decides where both start.
    EXPECT_GT(name1.column, layout.captionColumn + 7);  // after the widest caption
    EXPECT_GE(layout.rows, code3.row + 1 + kStatusRows);

    // Only entry 1 is scrolled; entry 3 is missing from the map and counts as unscrolled.
    // Positions are 1-based, so a click gives scroll + column offset + 1: in entry 1 the first
    // cell is 5+0+1 = 6 and the tenth is 5+9+1 = 15. The closing bracket gives the position after
    // the last cell, 16, while the opening bracket gives the same 6 as the first cell.
    std::map<int16_t, int64_t> scroll{{1, 5}};
    struct Case {
        int row, column;
        std::optional<Hit> hit;
    };
    const Case cases[] = {
        {name1.row, name1.column, Hit{1, true, 6}},           // scrolled by 5
        {name1.row, name1.column + 9, Hit{1, true, 15}},
        {name1.row, name1.column + 10, Hit{1, true, 16}},     // the closing bracket
        {name1.row, name1.column + 11, std::nullopt},
        {name1.row, name1.column - 1, Hit{1, true, 6}},       // the opening bracket
        {name1.row, 0, std::nullopt},                         // the caption
        {code3.row, code3.column + 1, Hit{3, true, 2}},
        {button.row, button.column, Hit{2, false, 0}},
        {button.row, button.column + 10, Hit{2, false, 0}},   // "[ Pick... ]"
        {button.row, button.column + 11, std::nullopt},
        {name1.row + 1, name1.column, std::nullopt},          // between rows
    };
    for (const auto& c : cases) {
        std::optional<Hit> hit = hitTest(layout, c.row, c.column, scroll);
        // This must be fatal: with only one side empty, the lines below would dereference an empty
        // optional.
        ASSERT_EQ(hit.has_value(), c.hit.has_value()) << c.row << "," << c.column;
        if (!hit) continue;
        EXPECT_EQ(hit->control, c.hit->control);
        EXPECT_EQ(hit->entry, c.hit->entry);
        // A position means something only for an entry; the button cases just carry 0.
        if (hit->entry) {
            EXPECT_EQ(hit->position, c.hit->position) << c.row << "," << c.column;
        }
    }
}

// A 200-character entry cannot fit in 40 columns, so its box has to be narrower than its text.
TEST_F(DemoForm, BoxesAreCutToANarrowScreen) {
    BoundValue wide = BoundValue::makeString(200);
    standin::host().addEntry(4, &wide);
    FormLayout layout = layOutForm(standin::host().controls(), captions, 40);
    EXPECT_LE(layout.places.back().column + layout.places.back().width, 40);
    EXPECT_LE(layout.columns, 40);
}

TEST(DemoLayout, ScrollKeepsTheCursorInTheBox) {
    struct Case {
        int64_t cursor;
        int width;
        int64_t scroll;
    };
    // The cursor is 1-based, and the scroll is the smallest one that still shows it: cursor minus
    // width, but not below 0. Cursor 5 in a box of 5 needs none, cursor 6 needs 1, and 300 in a
    // box of 44 needs 256.
    const Case cases[] = {{1, 5, 0}, {5, 5, 0}, {6, 5, 1}, {11, 5, 6}, {300, 44, 256}};
    for (const auto& c : cases) EXPECT_EQ(scrollFor(c.cursor, c.width), c.scroll) << c.cursor;
}

TEST_F(DemoForm, InputsBecomeTheActionsRunPerforms) {
    FormLayout layout = layOutForm(standin::host().controls(), captions, 80);
    // Typed characters are meant for the focused control, so an entry needs the focus before the
    // character cases.
    standin::host().moveFocus(1);

    // U+0436, a Cyrillic letter, has no Windows-1252 byte. It must yield no action at all and a
    // refusal that names the code point.
    FormInput refused = formInputFor(Input{InputKind::Character, U'\u0436'}, standin::host(), layout, {});
    EXPECT_TRUE(refused.actions.empty());
    EXPECT_NE(refused.refusal.find(L"U+0436"), std::wstring::npos);

    FormInput typed = formInputFor(Input{InputKind::Character, U'\u00e9'}, standin::host(), layout, {});
    ASSERT_EQ(typed.actions.size(), 1u);
    EXPECT_EQ(std::get<action::TypeByte>(typed.actions[0]).byte, 0xE9);

    // The euro sign shows that a real conversion takes place: é has the same number in Unicode and
    // Windows-1252, but U+20AC becomes byte 0x80.
    FormInput euro = formInputFor(Input{InputKind::Character, U'\u20ac'}, standin::host(), layout, {});
    EXPECT_EQ(std::get<action::TypeByte>(euro.actions.at(0)).byte, 0x80);

    // Enter only accepts a focused button (with Space, its key).
    EXPECT_TRUE(formInputFor(Input::of(InputKind::Enter), standin::host(), layout, {}).actions.empty());
    standin::host().moveFocus(2);
    FormInput enter = formInputFor(Input::of(InputKind::Enter), standin::host(), layout, {});
    ASSERT_EQ(enter.actions.size(), 1u);
    EXPECT_EQ(std::get<action::PressKey>(enter.actions[0]).key, NamedKey::Space);

    // A click in another entry moves the focus there first.
    const ControlPlace& code3 = layout.places[2];
    // The focus is on button 2 at this point, so the click in entry 3 needs a Focus action before
    // the Click. With no scroll given, column offset 2 is position 3.
    Input click{InputKind::DoubleClick};
    click.row = code3.row;
    click.column = code3.column + 2;
    FormInput clicked = formInputFor(click, standin::host(), layout, {});
    ASSERT_EQ(clicked.actions.size(), 2u);
    EXPECT_EQ(std::get<action::Focus>(clicked.actions[0]).control, 3);
    EXPECT_EQ(std::get<action::Click>(clicked.actions[1]).position, 3);
    EXPECT_TRUE(std::get<action::Click>(clicked.actions[1]).doubleClick);
    EXPECT_EQ(clicked.clickedEntry, 3);

    // A click on the button becomes a single Accept, with no Focus or Click action beside it.
    Input onButton{InputKind::Click};
    onButton.row = layout.places[1].row;
    onButton.column = layout.places[1].column;
    FormInput accepted = formInputFor(onButton, standin::host(), layout, {});
    ASSERT_EQ(accepted.actions.size(), 1u);
    EXPECT_EQ(std::get<action::Accept>(accepted.actions[0]).button, 2);

    EXPECT_TRUE(formInputFor(Input::of(InputKind::PageDown), standin::host(), layout, {}).actions.empty());
}

// Records added out of key order; the key ignores letter case.
class PickList : public ::testing::Test {
  protected:
    // The second argument of addKey is the field index and the third makes the key ignore letter
    // case. Records are numbered from 1 in the order of appending, so sweden is 1, Germany 2,
    // Ghana 3, Åland 4 and Spain 5; the tests rely on these numbers and on the two keys treating
    // case differently.
    void SetUp() override {
        file.addField("name", BoundValue::makeString(12));
        file.addField("code", BoundValue::makeString(2));
        byName = file.addKey("byname", 0, true);
        byCode = file.addKey("bycode", 1, false);
        // The first element spells out std::pair to fix the type of the list; the braces after it
        // convert to that type.
        for (auto [name, code] : {std::pair{"sweden", "SE"}, {"Germany", "DE"}, {"Ghana", "GH"},
                                  {"\xc5land", "AX"}, {"Spain", "ES"}}) {
            file.field(0).assignText(name);
            file.field(1).assignText(code);
            file.appendBuffer();
        }
    }

    // Reads field 0 of every row in display order, so a test can compare the whole list at once.
    std::vector<std::string> names(const PickListModel& model) {
        std::vector<std::string> out;
        for (size_t row = 0; row < model.size(); ++row) out.push_back(model.value(row, 0));
        return out;
    }

    KeyedFile file{"countries"};
    FileKey* byName = nullptr;
    FileKey* byCode = nullptr;
};

// The entry's text finds its record despite the other letter case and the trailing blanks. Sweden
// is in row 3 but is record 1, which keeps row and record number apart. Unlike typing, the first
// highlight needs the full name: "Swe" matches nothing and leaves row 0.
TEST_F(PickList, ShowsKeyOrderAndHighlightsTheEntrysRecord) {
    PickListModel model(file, byName, "SWEDEN  ");
    EXPECT_EQ(names(model), (std::vector<std::string>{"Germany", "Ghana", "Spain", "sweden", "\xc5land"}));
    EXPECT_EQ(model.record(model.selected()), 1u);
    EXPECT_EQ(PickListModel(file, byName, "Swe").selected(), 0u);  // no record of that name
    EXPECT_EQ(PickListModel(file, byName, "").selected(), 0u);
    // A key with letter case: only the exact text names a record.
    EXPECT_EQ(PickListModel(file, byCode, "gh").selected(), 0u);
    // By code the rows are AX, DE, ES, GH, SE, so finding Ghana shows a real match rather than the
    // fallback to row 0.
    PickListModel byCodeModel(file, byCode, "GH");
    EXPECT_EQ(byCodeModel.value(byCodeModel.selected(), 0), "Ghana");
    // No key: record order.
    EXPECT_EQ(names(PickListModel(file, nullptr, "")).front(), "sweden");
}

// Typed characters add up to a prefix that is looked up in the key: "s" finds Spain first, "sW"
// moves on to sweden. A character that would leave no match returns false and changes neither the
// prefix nor the highlight.
TEST_F(PickList, TypingJumpsMovesClampAndClearTheTypedText) {
    PickListModel model(file, byName, "");
    EXPECT_TRUE(model.type('s'));
    EXPECT_EQ(model.value(model.selected(), 0), "Spain");
    EXPECT_TRUE(model.type('W'));
    EXPECT_EQ(model.value(model.selected(), 0), "sweden");
    EXPECT_FALSE(model.type('x'));  // nothing begins with "swx"
    EXPECT_EQ(model.typed(), "sW");
    EXPECT_EQ(model.value(model.selected(), 0), "sweden");
    // Erasing shortens the prefix but does not move the highlight back to Spain, since sweden
    // begins with "s" as well.
    model.eraseTyped();
    EXPECT_EQ(model.typed(), "s");
    EXPECT_FALSE(model.type(static_cast<uint8_t>('\xe5')));  // nothing begins with "så"
    EXPECT_EQ(model.value(model.selected(), 0), "sweden");
    // Moves stop at the first and last row, and a move also drops the typed prefix.
    model.moveBy(-100);
    EXPECT_EQ(model.selected(), 0u);
    EXPECT_EQ(model.typed(), "");
    model.moveBy(100);
    EXPECT_EQ(model.selected(), 4u);
    // Moving away from row 4 makes the next jump visible, because Åland is that last row. The jump
    // works only with an empty prefix: after "s" the same byte was refused above.
    model.moveTo(2);
    EXPECT_TRUE(model.type(static_cast<uint8_t>('\xe5')));  // the host's upper case: Å
    EXPECT_EQ(model.value(model.selected(), 0), "\xc5land");
}

// With no rows, the moves must return without touching a record and typing finds nothing, even
// though the entry held a text to highlight.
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

// Host bytes on the screen: a 0x00 byte (the chr(0) a search leaves behind)
// gets a mark of its own, not the `?` of the other control bytes.
TEST(DemoText, ControlBytesAndTheZeroByte) {
    using namespace std::string_literals;
    // The `s` suffix keeps the zero byte in the string; built from a plain literal it would end
    // after "ab". The second argument selects the output: true allows characters beyond ASCII,
    // false replaces them with `.` or `?`.
    EXPECT_EQ(screenText("ab\0"s, true), L"ab\u00B7");
    EXPECT_EQ(screenText("ab\0"s, false), L"ab.");
    // Byte 0x81 is not assigned in Windows-1252, so it is shown like a control byte.
    EXPECT_EQ(screenText("\x01\x1f\x7f\x81", true), L"????");
    EXPECT_EQ(screenText("\xfc\x80", true), L"\u00FC\u20AC");
    EXPECT_EQ(screenText("\xfc\x80", false), L"??");
}

TEST(DemoText, MessagesWrapBetweenWordsToTheScreen) {
    struct Case {
        std::wstring message;
        int width;
        std::vector<std::wstring> lines;
    };
    // The first line of the long message has 37 characters, and " too" would make it 41, over the
    // width of 40. Runs of blanks collapse, and a word longer than the line is cut into pieces
    // whose rest can share a line with the next word, as in "ij k". Width 0 still puts one
    // character on a line, so wrapping ends, and an empty message has no lines.
    const Case cases[] = {
        {L"The form needs 84x24; the terminal is too small (40x10).", 40,
         {L"The form needs 84x24; the terminal is", L"too small (40x10)."}},
        {L"fits", 10, {L"fits"}},
        {L"  blanks   between  ", 8, {L"blanks", L"between"}},
        {L"abcdefghij k", 4, {L"abcd", L"efgh", L"ij k"}},
        {L"a b", 0, {L"a", L"b"}},
        {L"", 5, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrappedLines(c.message, c.width), c.lines) << c.width;
}

// A list far longer than the rows it keeps at hand: every row, reached in
// any order (jumps to either end, back and forth across the window's
// edges), is the record the key's order has there, in memory and in SQLite.
TEST(PickListPaging, EveryRowIsTheKeysOrderWhereverItIsReached) {
    // Both files get the same field and key, so their orders can be compared; each file needs the
    // key pointer that its own addKey returned.
    auto declare = [](KeyedFile& file) {
        file.addField("name", BoundValue::makeString(6));
        return file.addKey("byname", 0, true);
    };
    KeyedFile memory("names");
    FileKey* memoryKey = declare(memory);
    KeyedFile database("names");
    FileKey* databaseKey = declare(database);
    // The process id in the name keeps test processes that run at the same time from sharing a
    // database.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("pick-list-" + std::to_string(::getpid()) + ".db")).string();
    // The table is created after the field and key are declared and before the first append.
    standin::createSqliteTable(database, path, "names", true);
    for (int i = 0; i < 2500; ++i) {
        // 7919 and 1250 have no common factor, so each run of 1250 values of i gives every number
        // from 0 to 1249 once, out of order. For example, i = 1 and i = 1251 both give "n419". The
        // product stays below 20 million, well within int.
        const std::string name = "n" + std::to_string(i * 7919 % 1250);  // each name twice
        for (KeyedFile* file : {&memory, &database}) {
            file->field(0).assignText(name);
            file->appendBuffer();
        }
    }
    memory.finishFilling();
    database.finishFilling();
    // The order in memory is the expected result for both stores. As each name occurs twice,
    // SQLite must also put records with equal keys in the same order.
    const std::vector<uint32_t> order = memory.keyOrder(memoryKey);
    const size_t visits[] = {0, 1, 2499, 2498, 1200, 1199, 1201, 700, 1900, 5, 2000, 1500, 0, 2499, 1250};
    for (auto [file, key] : {std::pair{&memory, memoryKey}, std::pair{&database, databaseKey}}) {
        PickListModel model(*file, key, "");
        ASSERT_EQ(model.size(), order.size());
        for (size_t row : visits) EXPECT_EQ(model.record(row), order[row]) << row;
        // Walks back one row at a time from 2499 to 1901, so edges of the kept rows are crossed in
        // small steps as well as by the jumps above.
        for (size_t row = 2499; row > 1900; --row) EXPECT_EQ(model.record(row), order[row]) << row;
        EXPECT_EQ(model.record(2500), 0u);  // past the end: no record
        // The highlight is found by key in a long list, again regardless of letter case. Typing
        // then starts a prefix of its own: "n9" sorts as text before "n90", so it is the first
        // match.
        PickListModel highlighted(*file, key, "N1249");
        EXPECT_EQ(highlighted.value(highlighted.selected(), 0), "n1249");
        EXPECT_TRUE(highlighted.type('n'));
        EXPECT_TRUE(highlighted.type('9'));
        EXPECT_EQ(highlighted.value(highlighted.selected(), 0), "n9");
    }
    std::filesystem::remove(path);
}

// A code without a name is shown in hexadecimal. From the log only well-formed beep entries are
// taken, in order: 48 and 0 remain, while other entries, an empty argument and "4x" are skipped.
TEST(DemoAlerts, SoundNamesAndTheLogsBeeps) {
    EXPECT_EQ(soundName(0), "default");
    EXPECT_EQ(soundName(0x10), "hand");
    EXPECT_EQ(soundName(0x20), "question");
    EXPECT_EQ(soundName(0x30), "exclamation");
    EXPECT_EQ(soundName(0x40), "asterisk");
    EXPECT_EQ(soundName(0x50), "sound 0x50");
    EXPECT_EQ(soundsIn({"post(1,2)", "beep(48)", "select(4,2)", "beep(0)", "beep()", "beep(4x)"}),
              (std::vector<uint32_t>{48, 0}));
}

}  // namespace
}  // namespace sim::demo
