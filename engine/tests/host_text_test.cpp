// A person's characters and the runtime's bytes in either character set:
// what a typed character becomes on the form (or why it is refused), the
// characters a text shows, and positions mapped between bytes and a front
// end's units (a terminal's cells here, two for a wide character).
#include <gtest/gtest.h>

#include <variant>

#include "engine/host_text.h"
#include "engine/user_input.h"
#include "standin/values/charset.h"
#include "standin/window/host_model.h"

namespace engine {
namespace {

using standin::Charset;

// Gives each test a fresh host whose one entry, number 1, has the focus and is bound to a string
// of four bytes.
class HostText : public ::testing::Test {
  protected:
    void SetUp() override {
        standin::resetHost();
        standin::host().addEntry(1, &value_);
        standin::host().moveFocus(1);
        standin::host().settle();
    }
    // The host is reset while value_ still exists, so it is not left with a pointer to a destroyed
    // value. The character set belongs to the whole process and is put back for the tests that
    // follow.
    void TearDown() override {
        standin::resetHost();
        standin::setProcessCharset(Charset::Windows1252);
    }
    // Only works out what the character would become. Nothing is performed, so the entry's text
    // stays as the test set it.
    FormInput typed(char32_t c) {
        return formInputFor(UserInput::typed(c), standin::host().focus(), standin::host().controls());
    }

    BoundValue value_ = BoundValue::makeString(4);
};

// The same character can differ by set: U+0142 is refused in Windows-1252 but is two bytes in
// UTF-8. One byte is expected as a TypeByte action and several as one TypeCharacter, so that a
// character is not split over actions.
TEST_F(HostText, ATypedCharacterIsItsBytesInTheProcesssSet) {
    struct Case {
        Charset charset;
        char32_t character;
        const char* bytes;    // what is typed; null: refused
        const wchar_t* refusal;
    };
    const Case cases[] = {
        {Charset::Windows1252, U'a', "a", nullptr},
        {Charset::Windows1252, U'\u00E9', "\xE9", nullptr},
        {Charset::Windows1252, U'\u20AC', "\x80", nullptr},
        {Charset::Windows1252, U'\u0142', nullptr, L"Refused: U+0142 \u0142 has no Windows-1252 character"},
        {Charset::Utf8, U'a', "a", nullptr},
        {Charset::Utf8, U'\u0142', "\xC5\x82", nullptr},
        {Charset::Utf8, U'\u5317', "\xE5\x8C\x97", nullptr},
        {Charset::Utf8, U'\U0001F600', "\xF0\x9F\x98\x80", nullptr},
    };
    for (const Case& c : cases) {
        standin::setProcessCharset(c.charset);
        standin::host().control(1)->screen.clear();
        FormInput input = typed(c.character);
        if (c.bytes == nullptr) {
            EXPECT_EQ(input.refusal, c.refusal);
            EXPECT_TRUE(input.actions.empty());
            // A refused character has no action, so the checks below, which read the first one,
            // must be skipped.
            continue;
        }
        ASSERT_EQ(input.actions.size(), 1u) << c.bytes;
        const std::string bytes = c.bytes;
        if (bytes.size() == 1) {
            ASSERT_TRUE(std::holds_alternative<input::TypeByte>(input.actions[0]));
            EXPECT_EQ(std::get<input::TypeByte>(input.actions[0]).byte, static_cast<uint8_t>(bytes[0]));
        } else {
            ASSERT_TRUE(std::holds_alternative<input::TypeCharacter>(input.actions[0]));
            EXPECT_EQ(std::get<input::TypeCharacter>(input.actions[0]).bytes, bytes);
        }
    }
}

// Room is counted in bytes. With "abc" in a four-byte value, d fits and the two bytes of U+0142 do
// not; once the two selected bytes are given back, the result would be 1 + 2 = 3 bytes.
TEST_F(HostText, ACharacterThatDoesNotFitIsRefusedWholeAndSaidSo) {
    standin::setProcessCharset(Charset::Utf8);
    standin::Control& entry = *standin::host().control(1);
    entry.screen = "abc";  // one byte of four left
    // Positions count from 1 and the end is inclusive, so an end one below the start means that
    // nothing is selected and the caret stands after the third byte.
    entry.selStart = 4;
    entry.selEnd = 3;
    EXPECT_EQ(typed(U'\u0142').refusal, L"Refused: U+0142 \u0142 does not fit (2 bytes, room for 1)");
    EXPECT_TRUE(typed(U'd').refusal.empty());
    // A selection is given back: "bc" selected makes room for ł.
    entry.selStart = 2;
    entry.selEnd = 3;
    EXPECT_TRUE(typed(U'\u0142').refusal.empty());
}

TEST(HostCharacters, UTF8TextsAreCutIntoWholeCharactersAndMalformedBytesStandAlone) {
    // The literal is split before the d because d is a hex digit and would otherwise be read as
    // part of the escape before it.
    const std::string text = "\xC5\x81\xC3\xB3" "d\xE5\x8C\x97\xFF" "\xF0\x9F\x98\x80";  // Łód北, a stray byte, 😀
    const std::vector<HostCharacter> characters = hostCharacters(text, Charset::Utf8);
    ASSERT_EQ(characters.size(), 6u);
    // Lengths of 2, 2, 1, 3 and 1 bytes add up to these starts; the stray byte at 8 takes one
    // place and does not disturb the character after it.
    const size_t starts[] = {0, 2, 4, 5, 8, 9};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(characters[i].start, starts[i]) << i;
    EXPECT_EQ(characters[0].code, U'\u0141');
    EXPECT_EQ(characters[3].code, U'\u5317');
    EXPECT_TRUE(characters[4].malformed);
    EXPECT_EQ(characters[5].code, U'\U0001F600');
    // Windows-1252: a character a byte.
    EXPECT_EQ(hostCharacters(text, Charset::Windows1252).size(), text.size());

    standin::setProcessCharset(Charset::Utf8);
    EXPECT_EQ(unicodeOf(text), U"\u0141\u00F3d\u5317\uFFFD\U0001F600");
    EXPECT_EQ(utf8Of("\xC5\x82\xFF"), "\xC5\x82\xEF\xBF\xBD");
    // A lone surrogate is not a character, so it becomes a question mark, as does a character the
    // set lacks in the Windows-1252 check below.
    EXPECT_EQ(hostBytesOf(U"\u0142\xD800"), "\xC5\x82?");
    standin::setProcessCharset(Charset::Windows1252);
    EXPECT_EQ(utf8Of("\xB3"), "\xC2\xB3");
    EXPECT_EQ(hostBytesOf(U"\u00E9\u0142"), "\xE9?");
}

TEST(HostPositionsTest, BytesAndCellsMapBothWaysAndPastTheEndOneToOne) {
    // "aŁ北b": bytes 0 | 1-2 | 3-5 | 6; cells 0 | 1 | 2-3 | 4.
    const std::string text = "a\xC5\x81\xE5\x8C\x97" "b";
    const std::vector<HostCharacter> characters = hostCharacters(text, Charset::Utf8);
    const HostPositions cells(characters, text.size(),
                              [](const HostCharacter& c) -> size_t { return c.code == U'\u5317' ? 2 : 1; });
    EXPECT_EQ(cells.units(), 5u);
    struct Byte { size_t byte, before, through; };
    // Each byte of a character gives the same answer: byte 5 lies inside the wide character, with
    // 2 cells before it and 4 through it. Byte 9 is 2 past the end at 7, so it has 5 + 2 = 7 cells
    // before it.
    const Byte bytes[] = {{0, 0, 1}, {1, 1, 2}, {2, 1, 2}, {3, 2, 4}, {5, 2, 4}, {6, 4, 5}, {7, 5, 6}, {9, 7, 8}};
    for (const Byte& b : bytes) {
        EXPECT_EQ(cells.unitsBefore(b.byte), b.before) << b.byte;
        EXPECT_EQ(cells.unitsThrough(b.byte), b.through) << b.byte;
    }
    struct Unit { size_t unit, byte; };
    // The second cell of 北 is the character's; past the end a cell a byte.
    const Unit units[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 6}, {5, 7}, {8, 10}};
    // Unit 8 is 3 past the 5 cells, so it maps to byte 7 + 3 = 10.
    for (const Unit& u : units) EXPECT_EQ(cells.byteAt(u.unit), u.byte) << u.unit;

    // With no characters every position is past the end, so units and bytes are equal.
    const HostPositions empty(std::string_view(), [](const HostCharacter&) -> size_t { return 1; });
    EXPECT_EQ(empty.unitsBefore(0), 0u);
    EXPECT_EQ(empty.byteAt(2), 2u);
}

}  // namespace
}  // namespace engine
