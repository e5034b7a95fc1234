/*
 * Drives the host model through keys, clicks, focus moves, queued requests and redraws, and checks
 * what each leaves behind. A fixture puts three entries and two buttons on the process-wide host
 * and binds the entries to its own variables. Handlers on those controls append what they see to
 * vectors, so a test prepares an entry, acts on the host and compares the recorded calls, the
 * screen text, the selection and the variable. Typing changes the screen text alone, and the
 * variable follows when the entry is accepted. Queued requests do nothing until the host is told
 * to settle.
 */
#include "standin/window/host_model.h"
#include "standin/window/visible_selection.h"
#include "standin/values/charset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using standin::Control;
using standin::host;
using standin::Host;
using standin::LogEntry;
namespace logged = standin::logged;
using hostcodes::kEventAccepted;
using hostcodes::kEventAlertKey;
using hostcodes::kEventNewSelection;
using hostcodes::kEventSelected;
using hostcodes::kKeyAltDown;
using standin::keyCodeOfByte;
using standin::NamedKey;

// One event as an entry's handler saw it. The defaulted equality lets a test compare whole
// vectors, so a missing, extra or reordered event fails as surely as a wrong one.
struct Call {
    int16_t control;
    int32_t event;
    int32_t keyCode;
    std::string screen;  // as the handler found it: the edit comes first
    int64_t selStart;
    int64_t selEnd;
    bool operator==(const Call&) const = default;
};

// GoogleTest finds this operator because it shares a namespace with the type, and uses it to print
// calls when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << "{" << c.control << ", " << c.event << ", " << c.keyCode << ", \"" << c.screen << "\", "
               << c.selStart << ", " << c.selEnd << "}";
}

// Entry 1 (string 10), button 2, entry 3 (string 3), button 4, entry 5 (long).
// Entries report their events; buttons report being accepted.
class Form : public ::testing::Test {
  protected:
    // The reset comes first because a control number already in use is refused with an exception.
    // The lengths of the variables added here, ten and three bytes, decide many expected values
    // below.
    void SetUp() override {
        standin::resetHost();
        watchEntry(1, text);
        watchButton(2);
        watchEntry(3, small);
        watchButton(4);
        watchEntry(5, number);
    }

    // The controls point into this fixture; leave no host behind that does.
    void TearDown() override {
        standin::resetHost();
        // The charset is process-wide, so it is put back here even when a test ends early and
        // skips its own restoring line.
        standin::setProcessCharset(standin::Charset::Windows1252);
    }

    // The handler looks its control up by number when it runs, so it records the screen and
    // selection of that moment. It also checks that the host's own event and key code fields were
    // already set to the values passed as arguments.
    void watchEntry(int16_t n, BoundValue& variable) {
        Control& c = h().addEntry(n, &variable);
        c.onEvent = [this, n](int32_t event, int32_t keyCode) {
            EXPECT_EQ(h().event, event);
            EXPECT_EQ(h().keyCode, keyCode);
            const Control& self = *h().control(n);
            calls.push_back({n, event, keyCode, self.screen, self.selStart, self.selEnd});
        };
    }

    // Both vectors grow together, so the same index in each tells which button was accepted and
    // where the focus stood while its procedure ran.
    void watchButton(int16_t n) {
        h().addButton(n).onAccept = [this, n] {
            accepted.push_back(n);
            focusWhenAccepted.push_back(h().focus());
        };
    }

    static Host& h() { return host(); }
    // Dereferences the result directly, so the number must belong to a control that exists.
    Control& entry(int16_t n) { return *h().control(n); }

    // Moving to an entry reports a selected event; clearing afterwards lets a test start from an
    // empty record. The accepted buttons are not cleared.
    void focusOn(int16_t n) {
        h().moveFocus(n);
        calls.clear();
    }

    // Focus moves before the text is set, because a move accepts the entry left and selects the
    // new one. Setting the screen reports no event and stores start and end as given, even outside
    // the text.
    void put(int16_t n, const std::string& screen, int64_t start, int64_t end) {
        focusOn(n);
        h().setScreen(n, screen, start, end);
    }

    // A string variable keeps its full length: ten bytes holding "AB" read back as "AB" and eight
    // blanks, while the screen shows the clipped "AB".
    BoundValue text = BoundValue::makeString(10);
    BoundValue small = BoundValue::makeString(3);
    BoundValue number = BoundValue::makeLong();
    std::vector<Call> calls;
    std::vector<int16_t> accepted;
    std::vector<int16_t> focusWhenAccepted;
};

// Lower-case letters take the code of their capital ('a' gives 65), and capitals add 256 to their
// own ('A' gives 65 + 256 = 321). Digits and the blank keep their value, and the other bytes here
// add 8192, so '.' gives 8192 + 46 = 8238.
TEST(KeyCodes, OfTypedBytes) {
    struct Case {
        // An int holds 0xE9 and 0xFF without narrowing where char is signed, and prints as a
        // number in a failure message.
        int byte;
        int32_t code;
    };
    const Case cases[] = {
        {'a', 65},  {'z', 90},   {'A', 321}, {'Z', 346},         {'0', 48},          {'9', 57},
        {' ', 32},  {'.', 8238}, {'@', 8256}, {0x00, 8192},       {0xE9, 8192 + 0xE9}, {0xFF, 8447},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyCodeOfByte(static_cast<uint8_t>(c.byte)), c.code) << "byte " << c.byte;
    }
}

TEST_F(Form, ANewEntryShowsItsVariableClipped) {
    text.assignText("abc");
    Control& c = h().addEntry(7, &text);
    EXPECT_EQ(c.screen, "abc");
    // Start 1 with end 0 is an empty selection: nothing is selected while the end lies below the
    // start.
    EXPECT_EQ(c.selStart, 1);
    EXPECT_EQ(c.selEnd, 0);
    EXPECT_TRUE(c.visible);
    EXPECT_TRUE(c.enabled);
    EXPECT_EQ(c.hotKey, 0);
    // Zero stands for no focus; adding controls does not move it.
    EXPECT_EQ(h().focus(), 0);
    // Number 7 already belongs to an entry, and a button may not share it.
    EXPECT_THROW(h().addButton(7), std::invalid_argument);
}

TEST_F(Form, TypingReplacesTheSelectionOrInsertsAtTheClampedCursor) {
    struct Case {
        std::string screen;
        int64_t start, end;
        char byte;
        std::string after;
        int64_t cursor;
    };
    // The cursor is the start clamped into the text, and bytes from there to min(end, length) are
    // replaced. For "SMITH" with 2..5, "MITH" gives way to 'a', leaving "Sa" and cursor 3. For
    // "AB" with start 5, the padding is min(4, 10) - 2 = 2 blanks, so 'X' lands as the fifth byte
    // and the cursor becomes 6.
    const Case cases[] = {
        {"AB", 3, 2, 'C', "ABC", 4},
        {"AC", 2, 1, 'B', "ABC", 3},
        {"SMITH", 2, 5, 'a', "Sa", 3},
        {"SMITH", 3, 99, 'X', "SMX", 4},  // the selection stops at the text's end
        {"AB", -4, -5, 'X', "XAB", 2},
        {"AB", 5, 4, 'X', "AB  X", 6},  // after two blanks the clipped text does not show
        {"AB", 10, 2, 'X', "AB       X", 11},  // the variable holds ten bytes
        {"AB", 0, 1, 'X', "XB", 2},
        {"", 1, 0, ' ', " ", 2},
    };
    for (const Case& c : cases) {
        put(1, c.screen, c.start, c.end);
        h().typeByte(static_cast<uint8_t>(c.byte));
        // After an edit the selection is empty at the new cursor, which is stored as an end one
        // below the start.
        const Call expected{1, kEventNewSelection, keyCodeOfByte(static_cast<uint8_t>(c.byte)), c.after, c.cursor,
                            c.cursor - 1};
        EXPECT_EQ(calls, std::vector<Call>{expected}) << c.screen << " " << c.start << ".." << c.end;
    }
}

// Only a string is blank-padded: a number's entry, or a cursor that would
// take the text past its variable, keeps the keys to the text itself.
TEST_F(Form, BlanksPastTheTextStopAtTheVariable) {
    // Start 50 gives min(49, 10) - 2 = 8 blanks, so the text acted on is already ten bytes long
    // and 'X' would be the eleventh. The refusal also leaves the blanks out of the screen text.
    put(1, "AB", 50, 10);  // ten bytes: the blanks fill the variable
    h().typeByte('X');
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(entry(1).screen, "AB");

    // A number's entry gets no padding, so start 6 is clamped to 3, just after "12", and the digit
    // is appended there.
    put(5, "12", 6, 5);
    h().typeByte('3');
    EXPECT_EQ(calls, (std::vector<Call>{{5, kEventNewSelection, '3', "123", 4, 3}}));
    put(5, "12", 6, 5);
    h().pressKey(NamedKey::Backspace);
    EXPECT_EQ(entry(5).screen, "1");
    EXPECT_EQ(entry(5).selStart, 2);

    // The refused key left entry 1 standing past its text, so its view still has eight blanks and
    // the cursor at 2 + 8 + 1 = 11.
    const standin::VisibleSelection padded = standin::visibleSelection(entry(1));
    EXPECT_EQ(padded.padding, 8u);
    EXPECT_EQ(padded.cursor, 11);
}

// Backspace and Delete report a new selection and the moving keys an alert key, even when nothing
// could be deleted or moved.
TEST_F(Form, NamedKeysEditOrMoveAndReportTheirEvent) {
    struct Case {
        NamedKey key;
        std::string screen;
        int64_t start, end;
        std::string after;
        int64_t afterStart, afterEnd;
        int32_t event, code;
    };
    const int32_t edit = kEventNewSelection;
    const int32_t alert = kEventAlertKey;
    // Left collapses a selection to its start and Right to just past its last byte, so "SMITH"
    // with 2..4 goes to 2 or 5. With "ABC" and start 9 there are min(8, 10) - 3 = 5 blanks;
    // Backspace takes one and the cursor becomes 8. With start 5 and end 5 there is one blank, the
    // end is cut to 4, nothing is selected, and Right has nowhere to go. Up and Down leave even
    // out-of-range values untouched.
    const Case cases[] = {
        {NamedKey::Backspace, "SMITH", 2, 5, "S", 2, 1, edit, 8},
        {NamedKey::Backspace, "ABC", 3, 2, "AC", 2, 1, edit, 8},
        {NamedKey::Backspace, "ABC", 4, 2, "AB", 3, 2, edit, 8},
        {NamedKey::Backspace, "ABC", 9, 2, "ABC", 8, 7, edit, 8},  // one of the blanks past the text
        {NamedKey::Backspace, "ABC", 1, 0, "ABC", 1, 0, edit, 8},
        {NamedKey::Delete, "SMITH", 2, 3, "STH", 2, 1, edit, 46},
        {NamedKey::Delete, "ABC", 2, 1, "AC", 2, 1, edit, 46},
        {NamedKey::Delete, "ABC", 4, 3, "ABC", 4, 3, edit, 46},
        {NamedKey::Delete, "ABC", 7, 3, "ABC", 7, 6, edit, 46},  // the blank at the cursor is padding
        {NamedKey::Delete, "ABC", 40, 3, "ABC", 11, 10, edit, 46},  // padded no further than ten bytes
        {NamedKey::Left, "SMITH", 2, 5, "SMITH", 2, 1, alert, 37},
        {NamedKey::Left, "ABC", 3, 2, "ABC", 2, 1, alert, 37},
        {NamedKey::Left, "ABC", 1, 0, "ABC", 1, 0, alert, 37},
        {NamedKey::Right, "SMITH", 2, 4, "SMITH", 5, 4, alert, 39},
        {NamedKey::Right, "AB", 1, 9, "AB", 3, 2, alert, 39},
        {NamedKey::Right, "ABC", 3, 2, "ABC", 4, 3, alert, 39},
        {NamedKey::Right, "ABC", 4, 3, "ABC", 4, 3, alert, 39},
        {NamedKey::Left, "ABC", 6, 5, "ABC", 5, 4, alert, 37},  // among the blanks past the text
        {NamedKey::Right, "ABC", 6, 5, "ABC", 6, 5, alert, 39},
        {NamedKey::Right, "ABC", 5, 5, "ABC", 5, 4, alert, 39},  // no further than the blanks
        {NamedKey::Home, "ABC", 3, 5, "ABC", 1, 0, alert, 36},
        {NamedKey::End, "ABC", 1, 0, "ABC", 4, 3, alert, 35},
        {NamedKey::Up, "SMITH", 2, 5, "SMITH", 2, 5, alert, 38},
        {NamedKey::Down, "SMITH", -3, 50, "SMITH", -3, 50, alert, 40},
    };
    for (const Case& c : cases) {
        put(1, c.screen, c.start, c.end);
        h().pressKey(c.key);
        const Call expected{1, c.event, c.code, c.after, c.afterStart, c.afterEnd};
        // Comparing with a vector of one call also proves that the key reported exactly one event.
        EXPECT_EQ(calls, std::vector<Call>{expected}) << "key " << c.code << " on " << c.screen << " " << c.start
                                                       << ".." << c.end;
    }
}

// In UTF-8 a typed character is its bytes in one edit and one event, and
// the keys and clicks move over and delete whole characters.
TEST_F(Form, InUtf8KeysActOnWholeCharacters) {
    standin::setProcessCharset(standin::Charset::Utf8);
    struct Case {
        std::string screen;
        int64_t start, end;
        std::function<void()> key;
        std::string after;
        int64_t cursor;
    };
    // These helpers return the action instead of performing it, because the table is built before
    // the entry has been prepared for its row.
    const auto typing = [](const char* bytes) { return [bytes] { h().typeCharacter(bytes); }; };
    const auto pressing = [](NamedKey key) { return [key] { h().pressKey(key); }; };
    const auto clicking = [](int64_t at) { return [at] { h().click(at, false); }; };
    // Positions count bytes, not characters: ł and ó take two bytes and € three. Replacing ó in
    // "łó" with € therefore puts the cursor at 2 + 3 + 1 = 6. A click inside a character goes back
    // to that character's first byte, so byte 3 of "上海" gives 1.
    const Case cases[] = {
        {"", 1, 0, typing("ł"), "ł", 3},
        {"łó", 3, 4, typing("€"), "ł€", 6},             // replaces the selected ó
        {"łó", 5, 4, pressing(NamedKey::Backspace), "ł", 3},
        {"łó", 1, 0, pressing(NamedKey::Delete), "ó", 1},
        {"ł\xf0\x9f\x98\x80", 7, 6, pressing(NamedKey::Backspace), "ł", 3},  // four bytes
        {"łó", 5, 4, pressing(NamedKey::Left), "łó", 3},
        {"łó", 1, 0, pressing(NamedKey::Right), "łó", 3},
        {"łó", 1, 0, clicking(2), "łó", 1},             // inside ł: before it
        {"łó", 1, 0, clicking(4), "łó", 3},
        {"上海", 1, 0, clicking(2), "上海", 1},         // inside a three-byte character
        {"上海", 1, 0, clicking(3), "上海", 1},
        {"a😀", 1, 0, clicking(5), "a😀", 2},           // the last byte of four
        {"a\xc5", 3, 2, pressing(NamedKey::Backspace), "a", 2},  // a lone byte is one character
    };
    for (const Case& c : cases) {
        put(1, c.screen, c.start, c.end);
        c.key();
        EXPECT_EQ(entry(1).screen, c.after) << c.screen << " " << c.start;
        EXPECT_EQ(entry(1).selStart, c.cursor) << c.screen << " " << c.start;
        // One event per action, however many bytes the character has.
        EXPECT_EQ(calls.size(), 1u) << c.screen << " " << c.start;
    }
    put(1, "", 1, 0);
    h().typeCharacter("ł");
    // The key code comes from the first byte of the character, 0xC5 for ł, while the cursor moves
    // past both bytes.
    EXPECT_EQ(calls, (std::vector<Call>{{1, kEventNewSelection, 8192 + 0xC5, "ł", 3, 2}}));

    // A character that does not fit is refused whole: three bytes hold "ab"
    // and no ł after it.
    put(3, "ab", 3, 2);
    h().typeCharacter("ł");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(entry(3).screen, "ab");
    standin::setProcessCharset(standin::Charset::Windows1252);
}

TEST_F(Form, ClicksPlaceTheClampedCursor) {
    struct Case {
        int64_t position;
        bool doubleClick;
        int64_t cursor;
        int32_t code;
    };
    // A click reports code 1 and a double click code 5. The position is clamped into the screen
    // text, so 0 gives 1 and 99 gives 4; unlike a stored start past the end, it adds no blanks.
    // The earlier selection 1..3 is dropped.
    const Case cases[] = {{2, false, 2, 1}, {0, false, 1, 1}, {99, false, 4, 1}, {3, true, 3, 5}};
    for (const Case& c : cases) {
        put(1, "ABC", 1, 3);
        h().click(c.position, c.doubleClick);
        EXPECT_EQ(calls, (std::vector<Call>{{1, kEventNewSelection, c.code, "ABC", c.cursor, c.cursor - 1}}));
    }
}

TEST_F(Form, AByteTheVariableCannotHoldIsRefusedWithoutAnEvent) {
    // Three bytes already fill this variable, so a fourth is refused and the selection stays as it
    // was.
    put(3, "ABC", 4, 3);
    h().typeByte('D');
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(entry(3).screen, "ABC");
    EXPECT_EQ(entry(3).selStart, 4);
    EXPECT_EQ(entry(3).selEnd, 3);

    // Replacing "BC" with one byte leaves 3 - 2 + 1 = 2 bytes, so the length is judged after the
    // selection is removed.
    h().setScreen(3, "ABC", 2, 3);  // replacing a selection keeps within the length
    h().typeByte('X');
    EXPECT_EQ(entry(3).screen, "AX");

    put(5, "", 1, 0);  // a number's text may have 24 bytes
    for (int i = 0; i < 25; ++i) {
        h().typeByte('9');
    }
    EXPECT_EQ(entry(5).screen, std::string(24, '9'));
    // The count starts from zero because preparing entry 5 cleared the record; the twenty-fifth
    // digit adds no event.
    EXPECT_EQ(calls.size(), 24u);
}

TEST_F(Form, TabGoesToTheNextVisibleEnabledControlAndWraps) {
    entry(1).visible = false;
    entry(3).enabled = false;
    std::vector<int16_t> visited;
    // With no focus the search starts at the first control. Entry 1 is hidden and entry 3
    // disabled, so it visits 2, 4 and 5 and then wraps to 2.
    for (int i = 0; i < 4; ++i) {
        h().pressKey(NamedKey::Tab);
        visited.push_back(h().focus());
    }
    EXPECT_EQ(visited, (std::vector<int16_t>{2, 4, 5, 2}));

    // From a control hidden after it took focus, to the next one by number.
    h().control(2)->visible = false;
    h().pressKey(NamedKey::Tab);
    EXPECT_EQ(h().focus(), 4);
}

TEST_F(Form, BackTabGoesToThePreviousVisibleEnabledControlAndWraps) {
    entry(1).visible = false;
    entry(3).enabled = false;
    std::vector<int16_t> visited;
    for (int i = 0; i < 4; ++i) {  // with no focus, the last control first
        h().pressKey(NamedKey::BackTab);
        visited.push_back(h().focus());
    }
    EXPECT_EQ(visited, (std::vector<int16_t>{5, 4, 2, 5}));

    // From a control hidden after it took focus, to the one before it.
    h().control(5)->visible = false;
    h().pressKey(NamedKey::BackTab);
    EXPECT_EQ(h().focus(), 4);

    // Nothing else can take the focus: it stays where it is.
    h().control(2)->visible = false;
    // Now 1, 2 and 5 are hidden and 3 is disabled, which leaves the focused button 4 as the one
    // candidate.
    h().pressKey(NamedKey::BackTab);
    EXPECT_EQ(h().focus(), 4);
}

TEST_F(Form, FocusMoveAcceptsTheEntryLeftAndSelectsTheNewOne) {
    focusOn(1);
    h().typeByte('A');
    h().typeByte('B');
    EXPECT_EQ(text.text(), "          ");  // typing alone leaves the variable
    calls.clear();
    h().moveFocus(3);
    EXPECT_EQ(text.text(), "AB        ");
    EXPECT_EQ(h().focus(), 3);
    // The one event is for the entry entered, with key code 0; the entry left is stored in its
    // variable without an event.
    EXPECT_EQ(calls, (std::vector<Call>{{3, kEventSelected, 0, "", 1, 0}}));
}

TEST_F(Form, FocusMoveToAHiddenDisabledOrFocusedControlDoesNothing) {
    focusOn(1);
    // This text has not been accepted, so the variable staying blank at the end proves that a
    // refused move does not accept the entry either.
    h().setScreen(1, "XYZ", 1, 0);
    entry(3).visible = false;
    entry(5).enabled = false;
    // In order: hidden, disabled, already focused, a number no control has, and zero.
    for (int16_t target : {int16_t{3}, int16_t{5}, int16_t{1}, int16_t{99}, int16_t{0}}) {
        h().moveFocus(target);
        EXPECT_EQ(h().focus(), 1) << target;
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(text.text(), "          ");
}

TEST_F(Form, KeysReachTheFocusedEntryEvenWhenHiddenOrDisabled) {
    focusOn(1);
    // Hiding or disabling a control does not take its focus away, and keys go by focus alone.
    entry(1).visible = false;
    entry(1).enabled = false;
    h().typeByte('x');
    EXPECT_EQ(entry(1).screen, "x");
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Form, WithoutFocusOnlyTabActs) {
    // Even a visible, enabled button holding the hot key is not accepted while no control has the
    // focus.
    h().control(2)->hotKey = kKeyAltDown;
    h().typeByte('a');
    h().typeByte(' ');
    for (NamedKey key : {NamedKey::Backspace, NamedKey::Home, NamedKey::Space, NamedKey::AltDown}) {
        h().pressKey(key);
    }
    h().click(1, true);
    EXPECT_EQ(h().focus(), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(accepted.empty());
    h().pressKey(NamedKey::Tab);
    EXPECT_EQ(h().focus(), 1);
}

TEST_F(Form, AFocusedButtonTakesSpaceTabAndAltDownOnly) {
    focusOn(2);
    h().typeByte('a');
    h().pressKey(NamedKey::Backspace);
    h().pressKey(NamedKey::Down);
    h().click(1, false);
    EXPECT_TRUE(accepted.empty());
    // Space counts the same whether it comes as a named key or as a typed byte.
    h().pressKey(NamedKey::Space);
    h().typeByte(' ');
    EXPECT_EQ(accepted, (std::vector<int16_t>{2, 2}));

    h().control(2)->enabled = false;  // still focused, but a disabled button is not accepted
    h().typeByte(' ');
    EXPECT_EQ(accepted.size(), 2u);

    h().control(4)->hotKey = kKeyAltDown;
    // The hot key is looked up among the form's controls, not just the focused one, so button 4 is
    // accepted although the focus was on button 2. That moves the focus to 4, where the Tab below
    // starts.
    h().pressKey(NamedKey::AltDown);
    EXPECT_EQ(accepted, (std::vector<int16_t>{2, 2, 4}));
    h().pressKey(NamedKey::Tab);
    EXPECT_EQ(h().focus(), 5);
    // Two steps back from entry 5: first button 4, then entry 3.
    h().pressKey(NamedKey::BackTab);
    h().pressKey(NamedKey::BackTab);
    EXPECT_EQ(h().focus(), 3);
}

TEST_F(Form, AltDownAcceptsTheFirstEligibleControlWithTheHotKey) {
    focusOn(1);
    h().setScreen(1, "typed", 6, 5);
    h().pressKey(NamedKey::AltDown);  // nobody has the hot key: dropped
    EXPECT_TRUE(accepted.empty());
    EXPECT_TRUE(calls.empty());

    h().control(2)->hotKey = kKeyAltDown;
    // Button 2 comes first by number but is hidden, so the search passes on to button 4.
    h().control(2)->visible = false;
    h().control(4)->hotKey = kKeyAltDown;
    h().pressKey(NamedKey::AltDown);
    EXPECT_EQ(accepted, std::vector<int16_t>{4});
    EXPECT_EQ(focusWhenAccepted, std::vector<int16_t>{4});  // focus moved before the procedure
    EXPECT_EQ(text.text(), "typed     ");                  // and the entry left was accepted
    EXPECT_TRUE(calls.empty());                             // not passed to the entry
}

TEST_F(Form, AcceptingAButton) {
    focusOn(1);
    h().setScreen(1, "AB", 3, 2);
    // A hidden or disabled button is refused before anything moves: the focus stays on the entry.
    h().control(2)->visible = false;
    h().acceptButton(2);
    h().control(4)->enabled = false;
    h().acceptButton(4);
    EXPECT_TRUE(accepted.empty());
    EXPECT_EQ(h().focus(), 1);

    h().control(2)->visible = true;
    h().acceptButton(2);
    EXPECT_EQ(accepted, std::vector<int16_t>{2});
    EXPECT_EQ(focusWhenAccepted, std::vector<int16_t>{2});
    // Accepting the button moved the focus, and that move stored the entry's text in its variable.
    EXPECT_EQ(text.text(), "AB        ");
    h().acceptButton(2);  // already focused: accepted all the same
    EXPECT_EQ(accepted.size(), 2u);
}

TEST_F(Form, QueuedItemsWaitForSettleAndRunInOrder) {
    focusOn(1);
    h().queueSelect(3);
    // The key goes to whichever entry has the focus when it runs. The select queued before it has
    // moved there by then, so 'Q' lands in entry 3.
    h().queuePressKey(keyCodeOfByte('Q'));
    h().queuePost(kEventAccepted, 4);
    EXPECT_EQ(h().focus(), 1);
    EXPECT_TRUE(accepted.empty());
    h().settle();
    EXPECT_EQ(entry(3).screen, "Q");
    EXPECT_EQ(accepted, std::vector<int16_t>{4});
    EXPECT_EQ(h().focus(), 4);
    // 'Q' is 81 + 256 = 337. The queued select leaves no log entry.
    EXPECT_EQ(h().log, (std::vector<LogEntry>{logged::Press{337}, logged::Post{1, 4}}));
}

TEST_F(Form, OnlyAnAcceptedEventForAButtonWithAProcedureIsPosted) {
    focusOn(1);
    h().addButton(6);  // a plain button
    // Each of these posts misses one condition: another event, an entry instead of a button, a
    // button without a procedure, and a number no control has.
    h().queuePost(2, 4);
    h().queuePost(kEventAccepted, 3);
    h().queuePost(kEventAccepted, 6);
    h().queuePost(kEventAccepted, 99);
    h().settle();
    EXPECT_TRUE(accepted.empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(h().focus(), 1);
    EXPECT_EQ(h().log.size(), 4u);  // logged all the same
}

TEST_F(Form, PressedCodesActAsTheKeyWithThatCode) {
    struct Case {
        int32_t code;
        std::string after;
        int64_t cursor;
        bool event;
    };
    // A byte has a single code, so 8192 + 'a' is ignored because 'a' is already 65. Ignored codes
    // neither raise an error nor report an event, and the text and cursor stay.
    const Case cases[] = {
        {65, "ABa", 4, true},    {321, "ABA", 4, true}, {48, "AB0", 4, true}, {32, "AB ", 4, true},
        {8192 + '.', "AB.", 4, true}, {8192 + 0xE9, "AB\xE9", 4, true},
        {8, "A", 2, true},       {37, "AB", 2, true},   {36, "AB", 1, true},
        {8192 + 'a', "AB", 3, false},  // 'a' has its own code
        {8192 + '0', "AB", 3, false},  {256 + 'a', "AB", 3, false},
        {1, "AB", 3, false},           {5, "AB", 3, false},  // a click needs a position
        {9, "AB", 3, false},           {0, "AB", 3, false},  {-1, "AB", 3, false}, {99999, "AB", 3, false},
    };
    for (const Case& c : cases) {
        put(1, "AB", 3, 2);
        h().queuePressKey(c.code);
        h().settle();
        EXPECT_EQ(entry(1).screen, c.after) << "code " << c.code;
        EXPECT_EQ(entry(1).selStart, c.cursor) << "code " << c.code;
        EXPECT_EQ(calls.size(), c.event ? 1u : 0u) << "code " << c.code;
    }
}

TEST_F(Form, APressedAltDownUsesTheHotKeyAndOnAButtonSpaceAccepts) {
    focusOn(1);
    h().control(4)->hotKey = kKeyAltDown;
    h().queuePressKey(kKeyAltDown);
    h().settle();
    EXPECT_EQ(accepted, std::vector<int16_t>{4});
    // The hot key left the focus on button 4, so a pressed blank accepts it a second time instead
    // of typing.
    h().queuePressKey(32);
    h().settle();
    EXPECT_EQ(accepted, (std::vector<int16_t>{4, 4}));
}

TEST_F(Form, AQueueThatKeepsRefillingDoesNotSettle) {
    focusOn(1);
    int handled = 0;
    // This replaces the fixture's handler, so events are counted here rather than recorded.
    entry(1).onEvent = [&](int32_t, int32_t) {
        ++handled;
        h().queuePressKey(38);  // each Up asks for another
    };
    h().queuePressKey(38);
    EXPECT_THROW(h().settle(), standin::QueueDidNotSettle);
    // Settling handles the limit's worth of items before it gives up with the exception.
    EXPECT_EQ(handled, standin::kQueueLimit);
    // The item still waiting when the exception was thrown was discarded, so a second settle finds
    // nothing and the count stays.
    h().settle();  // the stuck items are gone
    EXPECT_EQ(handled, standin::kQueueLimit);
}

TEST_F(Form, AQueueOfExactlyTheLimitSettles) {
    focusOn(1);
    for (int i = 0; i < standin::kQueueLimit; ++i) {
        h().queuePressKey(38);
    }
    EXPECT_NO_THROW(h().settle());
    EXPECT_EQ(calls.size(), static_cast<size_t>(standin::kQueueLimit));

    calls.clear();
    // The "<=" queues one item more than the limit. The limit's worth still runs before the
    // exception, as the count below shows.
    for (int i = 0; i <= standin::kQueueLimit; ++i) {
        h().queuePressKey(38);
    }
    EXPECT_THROW(h().settle(), standin::QueueDidNotSettle);
    EXPECT_EQ(calls.size(), static_cast<size_t>(standin::kQueueLimit));
}

TEST_F(Form, UpdateAndChangeLeaveTheSelectionAlone) {
    put(1, "typed  ", 2, 4);
    h().update(1);
    EXPECT_EQ(text.text(), "typed     ");
    // Twelve bytes are cut to the variable's ten, and the screen then shows the variable's value,
    // not the text passed in.
    h().change(1, "hello world!");
    EXPECT_EQ(text.text(), "hello worl");
    EXPECT_EQ(entry(1).screen, "hello worl");
    EXPECT_EQ(entry(1).selStart, 2);
    EXPECT_EQ(entry(1).selEnd, 4);

    h().change(5, "12.7");  // a number's entry shows the number's text
    EXPECT_EQ(number.longValue, 12);
    EXPECT_EQ(entry(5).screen, "12");
    h().setScreen(5, "abc", 1, 0);
    h().update(5);
    // Text that is no number is stored as zero.
    EXPECT_EQ(number.longValue, 0);

    // These need no expectation: the calls must simply return without throwing for a button or a
    // number no control has.
    h().update(2);  // buttons have no variable
    h().change(2, "x");
    h().display(99);
}

// DISPLAY selects the whole text when it changes what the entry shows, and
// leaves the selection alone when the text stays as it was.
TEST_F(Form, DisplaySelectsANewTextWholly) {
    struct Case {
        const char* screen;
        int64_t start, end;
        const char* variable;
        const char* shown;
        int64_t wantStart, wantEnd;
    };
    // A changed text is selected from 1 to its length, so "Germany" gives 1..7 whatever the old
    // selection was. With the same text the selection stays, except when the start lies past the
    // position after the last byte: for seven bytes, 8 is kept but 9 falls back to 8 with nothing
    // selected.
    const Case cases[] = {
        {"Cuba", 4, 7, "Germany", "Germany", 1, 7},    // another text: all of it
        {"Ger", 4, 3, "Germany", "Germany", 1, 7},     // a longer one
        {"Germany", 4, 7, "Germany", "Germany", 4, 7},  // the same: kept
        {"Germany", 8, 2, "Germany   ", "Germany", 8, 2},  // the same once clipped: kept
        {"Germany", -3, 9, "Germany", "Germany", -3, 9},   // kept, even out of range
        {"Germany", 9, 2, "Germany   ", "Germany", 8, 7},  // blanks typed at the end count no more
        {"Germany", 4, 7, "", "", 1, 0},               // empty: nothing selected
        {"", 1, 0, "", "", 1, 0},
        {"  old", 2, 4, "  shown  ", "  shown", 1, 7},  // leading blanks are part of it
    };
    for (const Case& c : cases) {
        put(1, c.screen, c.start, c.end);
        // The variable is assigned directly, so the screen keeps the old text until the display
        // call compares the two.
        text.assignText(c.variable);
        h().display(1);
        EXPECT_EQ(entry(1).screen, c.shown) << c.screen << " -> " << c.variable;
        EXPECT_EQ(entry(1).selStart, c.wantStart) << c.screen << " -> " << c.variable;
        EXPECT_EQ(entry(1).selEnd, c.wantEnd) << c.screen << " -> " << c.variable;
    }
    // A number's entry the same way, by the number's text.
    put(5, "12", 3, 2);
    number.assignText("345");
    h().display(5);
    EXPECT_EQ(entry(5).screen, "345");
    EXPECT_EQ(entry(5).selStart, 1);
    EXPECT_EQ(entry(5).selEnd, 3);
    EXPECT_TRUE(calls.empty());  // a redraw is no event
}

TEST_F(Form, RefreshRedrawsEveryEntryButTheFocusedOne) {
    focusOn(1);
    h().setScreen(1, "typing", 7, 6);
    h().setScreen(3, "old", 2, 2);
    h().setScreen(5, "7", 2, 1);
    small.assignText("new");
    // The focused entry's variable changes too, yet its screen must keep what is being typed.
    text.assignText("other");
    number.assignInteger(7);
    h().refreshUnfocused();
    EXPECT_EQ(entry(1).screen, "typing");
    EXPECT_EQ(entry(1).selStart, 7);
    EXPECT_EQ(entry(3).screen, "new");
    EXPECT_EQ(entry(3).selStart, 1);  // a new text, wholly selected
    EXPECT_EQ(entry(3).selEnd, 3);
    EXPECT_EQ(entry(5).selStart, 2);  // as it was: untouched
    EXPECT_EQ(entry(5).selEnd, 1);
}

TEST_F(Form, PropertiesAreStoredAsGiven) {
    h().setProperty(1, hostcodes::kPropSelStart, -7);
    // The value exceeds 32 bits, so this also checks that selection positions are kept in 64 bits
    // and not clamped.
    h().setProperty(1, hostcodes::kPropSelEnd, 5'000'000'000);
    h().setProperty(4, hostcodes::kPropHotKey, kKeyAltDown);
    h().setProperty(1, 0x7C00, 42);
    EXPECT_EQ(h().property(1, hostcodes::kPropSelStart), "-7");
    EXPECT_EQ(h().property(1, hostcodes::kPropSelEnd), "5000000000");
    EXPECT_EQ(h().property(4, hostcodes::kPropHotKey), "1064");
    // The host keeps nothing for this property number: setting it is accepted quietly, and reading
    // it back gives an empty text, as reading from an absent control does.
    EXPECT_EQ(h().property(1, 0x7C00), "");
    EXPECT_EQ(h().property(99, hostcodes::kPropSelStart), "");
    EXPECT_EQ(entry(1).selStart, -7);
}

TEST_F(Form, CallHandlerPassesEventAndKeyAsGiven) {
    focusOn(1);
    h().callHandler(1, 999, -3);
    // The handler runs directly, without an edit: the screen and selection are those from before
    // the call, and neither number is checked against the known events.
    EXPECT_EQ(calls, (std::vector<Call>{{1, 999, -3, "", 1, 0}}));
    h().callHandler(2, 2, 2);  // no handler: nothing to call
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Form, HandlersMayCallBackIntoTheHost) {
    entry(1).onEvent = [&](int32_t event, int32_t) {
        // Taking the focus also calls this handler with a selected event; the condition keeps the
        // completion for edits.
        if (event == kEventNewSelection) {
            h().change(1, "SMITH");
            // Typing 'S' left the cursor at 2, and changing the text does not move it. Raising the
            // end to 5 therefore selects "MITH", the part that was not typed.
            h().setProperty(1, hostcodes::kPropSelEnd, 5);
            // The move is queued rather than made inside the handler, so the focus changes when
            // the queue is settled.
            h().queueSelect(3);
        }
    };
    focusOn(1);
    h().typeByte('S');
    h().settle();
    EXPECT_EQ(entry(1).screen, "SMITH");
    EXPECT_EQ(entry(1).selStart, 2);
    EXPECT_EQ(entry(1).selEnd, 5);
    EXPECT_EQ(h().focus(), 3);
}

TEST_F(Form, TheLogSpellsOutEachCall) {
    h().beep(48);
    h().queuePost(1, -2);
    h().queuePressKey(kKeyAltDown);
    // Nothing was settled here, so queued requests are logged when they are made, not when they
    // run, and with numbers such as -2 unchanged.
    EXPECT_EQ(h().log, (std::vector<LogEntry>{logged::Beep{48}, logged::Post{1, -2}, logged::Press{1064}}));
}

TEST_F(Form, ResetGivesAFreshHost) {
    focusOn(1);
    h().beep(0);
    h().errCode = 33;
    // The reset also removes the fixture's controls, so from here on no entry or button can be
    // used.
    standin::resetHost();
    EXPECT_TRUE(h().controls().empty());
    EXPECT_EQ(h().focus(), 0);
    EXPECT_TRUE(h().log.empty());
    EXPECT_EQ(h().errCode, 0);
}

}  // namespace
