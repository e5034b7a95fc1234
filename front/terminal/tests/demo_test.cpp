// The demo's pieces that need no terminal: decoding what terminals send,
// the form's layout and clicks, and what an input does to the form.
#include <gtest/gtest.h>

#include <curses.h>

#include <clocale>

#include "front/terminal/form_layout.h"
#include "front/terminal/input.h"
#include "front/terminal/screen_text.h"
#include "front/terminal/user_input.h"
#include "standin/values/charset.h"
#include "standin/window/host_model.h"

namespace front::terminal {
namespace {

using standin::NamedKey;

// Compares just the field that the kind gives a meaning to. Clicks count as equal whatever their
// cell, so a test of click positions cannot rely on this.
bool sameInput(const Input& a, const Input& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == InputKind::Key) return a.key == b.key;
    if (a.kind == InputKind::Character) return a.character == b.character;
    return true;
}

// Each `rest` is what follows the ESC byte, which is why the empty one stands for the Escape key
// itself.
TEST(DemoInput, EscapeSequencesOfTheCommonTerminals) {
    struct Case {
        std::u32string rest;
        Input input;
    };
    // In these sequences the number after the semicolon is the modifier: 3 is Alt, 5 is Ctrl, 9 is
    // Meta. Only Alt or Meta with the down arrow has a use here. A modifier on another key makes
    // it Ignored rather than the plain key, so Alt+Up does not move up. Malformed input, such as a
    // third parameter, a huge number or a bare bracket, must also come out as Ignored.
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
        // The sequences are plain ASCII, so narrowing them for the failure message loses nothing.
        EXPECT_TRUE(sameInput(decodeEscapeSequence(c.rest), c.input))
            << std::string(c.rest.begin(), c.rest.end());
    }
}

// Terminals differ in sending 0x7F or 0x08 for Backspace, so both must decode to it. The other
// control codes tried, 0x01 from the low range and 0x85 from the high one, must not come through
// as text.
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

    // Curses has no fixed constant for Alt+Down; the code is found at run time and handed in. 600
    // lies above the predefined KEY_ codes, so it cannot be mistaken for one of them.
    const int altDown = 600;
    EXPECT_TRUE(sameInput(decodeFunctionKey(altDown, altDown), Input::named(NamedKey::AltDown)));
    EXPECT_TRUE(sameInput(decodeFunctionKey(KEY_DOWN, altDown), Input::named(NamedKey::Down)));
    EXPECT_TRUE(sameInput(decodeFunctionKey(KEY_DC, 0), Input::named(NamedKey::Delete)));
    EXPECT_TRUE(sameInput(decodeFunctionKey(KEY_BTAB, 0), Input::named(NamedKey::BackTab)));
    EXPECT_TRUE(sameInput(decodeFunctionKey(KEY_F(2), 0), Input::of(InputKind::ShowState)));
    EXPECT_TRUE(sameInput(decodeFunctionKey(KEY_F(10), 0), Input::of(InputKind::Quit)));
    EXPECT_TRUE(sameInput(decodeFunctionKey(KEY_RESIZE, 0), Input::of(InputKind::Resize)));
    EXPECT_TRUE(sameInput(decodeFunctionKey(KEY_F(5), 0), Input::of(InputKind::Ignored)));
    // An altDownCode of 0 means the terminal has none, so code 0 must not match it and become
    // Alt+Down.
    EXPECT_TRUE(sameInput(decodeFunctionKey(0, 0), Input::of(InputKind::Ignored)));
}

// A host with a 10-character entry 1, a button 2 and a 3-character entry 3.
class DemoForm : public ::testing::Test {
  protected:
    // The host is shared by the whole process, so controls left by another test would otherwise
    // appear in this form's layout.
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
    // Entry 3 is left out on purpose: the layout test expects it to get a caption made from its
    // number.
    std::map<int16_t, std::string> captions{{1, "Name"}, {2, "Pick..."}};
};

// Places are expected in the order the controls were added, one control to a row from top to
// bottom, with both entry boxes starting in the same column.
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
    // The 7 is the length of "Entry 3", the longer of the two entry captions.
    EXPECT_GT(name1.column, layout.captionColumn + 7);  // after the widest caption
    EXPECT_GE(layout.rows, code3.row + 1 + kStatusRows);

    // Only entry 1 is scrolled; entry 3 has no item in the map and must be taken as not scrolled.
    std::map<int16_t, int64_t> scroll{{1, 5}};
    struct Case {
        int row, column;
        std::optional<Hit> hit;
    };
    // A position is the offset in the box plus the scroll plus 1: the first cell gives 0 + 5 + 1 =
    // 6 and the tenth 9 + 5 + 1 = 15. The brackets beside a box belong to it, the opening one
    // counting as the first cell. The button covers 11 cells, offsets 0 to 10, because "Pick..."
    // has 7 characters and the brackets with their blanks add 4.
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
        ASSERT_EQ(hit.has_value(), c.hit.has_value()) << c.row << "," << c.column;
        if (!hit) continue;
        EXPECT_EQ(hit->control, c.hit->control);
        EXPECT_EQ(hit->entry, c.hit->entry);
        // A button has no text position, so the position is compared for entries only.
        if (hit->entry) {
            EXPECT_EQ(hit->position, c.hit->position) << c.row << "," << c.column;
        }
    }
}

// The 200-character entry is five times as wide as the screen, so its box has to be narrower than
// its value; scrolling then reaches the rest.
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
    // The scroll is the number of characters hidden on the left. A cursor within the width needs
    // none; past it, the cursor sits in the last cell, so cursor 6 in a box of 5 hides 1 and
    // cursor 300 in a box of 44 hides 256.
    const Case cases[] = {{1, 5, 0}, {5, 5, 0}, {6, 5, 1}, {11, 5, 6}, {300, 44, 256}};
    for (const auto& c : cases) EXPECT_EQ(scrollFor(c.cursor, c.width), c.scroll) << c.cursor;
}

// A terminal input as the actions it stands for.
engine::FormInput formInputFor(const Input& input, const standin::Host& host, const FormLayout& layout,
                           const std::map<int16_t, int64_t>& scroll) {
    // Works in two steps: the layout turns the terminal input into one on the form, then the focus
    // and the controls decide the actions. An input with no meaning on the form stops after the
    // first step and gives no actions.
    std::optional<engine::UserInput> onForm = userInputFor(input, layout, scroll);
    return onForm ? engine::formInputFor(*onForm, host.focus(), host.controls()) : engine::FormInput{};
}

TEST_F(DemoForm, InputsBecomeTheActionsRunPerforms) {
    FormLayout layout = layOutForm(standin::host().controls(), captions, 80);
    standin::host().moveFocus(1);

    // Windows-1252 has no byte for this Cyrillic letter, so nothing is typed and the refusal names
    // the character by its code point.
    engine::FormInput refused = formInputFor(Input{InputKind::Character, U'\u0436'}, standin::host(), layout, {});
    EXPECT_TRUE(refused.actions.empty());
    EXPECT_NE(refused.refusal.find(L"U+0436"), std::wstring::npos);

    engine::FormInput typed = formInputFor(Input{InputKind::Character, U'\u00e9'}, standin::host(), layout, {});
    ASSERT_EQ(typed.actions.size(), 1u);
    EXPECT_EQ(std::get<engine::input::TypeByte>(typed.actions[0]).byte, 0xE9);

    // The euro sign shows that characters are converted and not just cut to a byte: U+20AC is 0x80
    // in Windows-1252, whereas U+00E9 above keeps its number.
    engine::FormInput euro = formInputFor(Input{InputKind::Character, U'\u20ac'}, standin::host(), layout, {});
    EXPECT_EQ(std::get<engine::input::TypeByte>(euro.actions.at(0)).byte, 0x80);

    // Enter only accepts a focused button (with Space, its key).
    EXPECT_TRUE(formInputFor(Input::of(InputKind::Enter), standin::host(), layout, {}).actions.empty());
    // The focus stays on button 2 for the rest of the test, since formInputFor only works out
    // actions and does not perform them.
    standin::host().moveFocus(2);
    engine::FormInput enter = formInputFor(Input::of(InputKind::Enter), standin::host(), layout, {});
    ASSERT_EQ(enter.actions.size(), 1u);
    EXPECT_EQ(std::get<engine::input::PressKey>(enter.actions[0]).key, NamedKey::Space);

    // A click in another entry moves the focus there first.
    const ControlPlace& code3 = layout.places[2];
    // Offset 2 in an unscrolled box is position 3. With the focus on button 2, a Focus action must
    // come before the Click, or the click would reach the wrong control.
    Input click{InputKind::DoubleClick};
    click.row = code3.row;
    click.column = code3.column + 2;
    engine::FormInput clicked = formInputFor(click, standin::host(), layout, {});
    ASSERT_EQ(clicked.actions.size(), 2u);
    EXPECT_EQ(std::get<engine::input::Focus>(clicked.actions[0]).control, 3);
    EXPECT_EQ(std::get<engine::input::Click>(clicked.actions[1]).position, 3);
    EXPECT_TRUE(std::get<engine::input::Click>(clicked.actions[1]).doubleClick);
    EXPECT_EQ(clicked.clickedEntry, 3);

    // Button 2 already has the focus here, and the click gives a single Accept with no position.
    Input onButton{InputKind::Click};
    onButton.row = layout.places[1].row;
    onButton.column = layout.places[1].column;
    engine::FormInput accepted = formInputFor(onButton, standin::host(), layout, {});
    ASSERT_EQ(accepted.actions.size(), 1u);
    EXPECT_EQ(std::get<engine::input::Accept>(accepted.actions[0]).button, 2);

    // Paging belongs to the pick list, so on the form it does nothing.
    EXPECT_TRUE(formInputFor(Input::of(InputKind::PageDown), standin::host(), layout, {}).actions.empty());
}

// Host bytes on the screen: a 0x00 byte (the chr(0) a search leaves behind)
// gets a mark of its own, not the `?` of the other control bytes.
TEST(DemoText, ControlBytesAndTheZeroByte) {
    using namespace std::string_literals;
    // The `s` suffix keeps the zero byte: a plain literal would end at it when turned into a
    // string_view.
    EXPECT_EQ(screenText("ab\0"s, true), L"ab\u00B7");
    EXPECT_EQ(screenText("ab\0"s, false), L"ab.");
    // One byte from each control range, plus DEL; 0x81 has no character in Windows-1252.
    EXPECT_EQ(screenText("\x01\x1f\x7f\x81", true), L"????");
    // 0xFC keeps its number as U+00FC, while 0x80 becomes the euro sign. Outside UTF-8 both lie
    // beyond ASCII and show as `?`.
    EXPECT_EQ(screenText("\xfc\x80", true), L"\u00FC\u20AC");
    EXPECT_EQ(screenText("\xfc\x80", false), L"??");
}

// UTF-8 texts in a UTF-8 locale: a character a picture, a wide one in two
// cells, what has no picture (a malformed byte, a combining mark) as `?` in
// one; cells map to the runtime's bytes both ways.
TEST(DemoText, UTF8TextsCellByCell) {
    // The name is copied because a later setlocale call may overwrite the string this pointer
    // refers to.
    const char* was = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = was != nullptr ? was : "C";
    // wcwidth needs a UTF-8 locale to know wide characters and combining marks. The skip comes
    // before the character set is changed, so it leaves nothing to undo.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    standin::setProcessCharset(standin::Charset::Utf8);
    // The literal is split after \xB3 and \xFF because a hex escape would take the following `d`
    // or `e` as another digit.
    const std::string text = "\xC5\x81\xC3\xB3" "d\xE5\x8C\x97\xFF" "e\xCC\x81";  // Łód北, a stray byte, e and a combining acute
    EXPECT_EQ(screenText(text, true), L"\u0141\u00F3d\u5317?e?");
    EXPECT_EQ(screenText(text, false), L"??d??e?");
    const ScreenLine line = screenLine(text, true);
    ASSERT_EQ(line.characters.size(), 7u);
    EXPECT_EQ(line.characters[3].cells, 2);
    // Seven characters take eight cells, as the wide one takes two.
    EXPECT_EQ(line.cells.units(), 8u);
    // The bytes before offset 8 are 2 + 2 + 1 + 3, for cells 1 + 1 + 1 + 2 = 5.
    EXPECT_EQ(line.cells.unitsBefore(8), 5u);  // the stray byte after 北's two cells
    EXPECT_EQ(line.cells.byteAt(4), 5u);       // 北's second cell is 北's
    EXPECT_EQ(fitCells(L"\u5317\u5317", 3), L"\u5317 ");  // half a wide character is no character
    // Character set and locale are process-wide, so both are put back for the tests that follow.
    standin::setProcessCharset(standin::Charset::Windows1252);
    std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(DemoText, MessagesWrapBetweenWordsToTheScreen) {
    struct Case {
        std::wstring message;
        int width;
        std::vector<std::wstring> lines;
    };
    // In the blanks case the first cut falls at index 8, the last blank before "between", and the
    // trailing blanks are trimmed off. "abcdefghij k" is cut every 4 characters until the
    // remaining "ij k" fits as it is. A width of 0 is treated as 1, so the loop still advances,
    // and an empty message gives no lines rather than one empty line.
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

}  // namespace
}  // namespace front::terminal
