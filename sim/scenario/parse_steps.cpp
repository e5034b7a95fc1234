// The lines that run: actions, `show` and `expect`.
#include <cstdint>

#include "sim/scenario/parser_state.h"

namespace sim::parsing {
namespace {

// Serves twice: as the usage of a `show` line with the wrong number of words, and as the tail of
// the unknown-item message, which `expect` shares. It has to be kept in step with the branches of
// showItem.
constexpr const char* kShowUsage =
    "show text C | show sel C | show var NAME | show state | show control C | show focus | "
    "show file NAME | show log | show version";

struct KeyName {
    const char* name;
    standin::NamedKey key;
};

// The names are compared byte for byte, so `up` is not `Up`. The order here is the order in which
// the unknown-key message lists them.
constexpr KeyName kKeys[] = {
    {"Up", standin::NamedKey::Up},
    {"Down", standin::NamedKey::Down},
    {"Left", standin::NamedKey::Left},
    {"Right", standin::NamedKey::Right},
    {"Home", standin::NamedKey::Home},
    {"End", standin::NamedKey::End},
    {"Backspace", standin::NamedKey::Backspace},
    {"Delete", standin::NamedKey::Delete},
    {"Space", standin::NamedKey::Space},
    {"Tab", standin::NamedKey::Tab},
    {"BackTab", standin::NamedKey::BackTab},
    {"AltDown", standin::NamedKey::AltDown},
};

// A quoted word skips the search, so `press "Up"` is an unknown key even though the name matches.
// The list of known keys is built from the table, so a key added there shows up in the message by
// itself.
standin::NamedKey namedKey(const Word& word) {
    if (!word.quoted) {
        for (const auto& key : kKeys) {
            if (word.text == key.name) return key.key;
        }
    }
    std::string known;
    for (const auto& key : kKeys) known += std::string(" ") + key.name;
    throw LineError("unknown key " + shownWord(word) + "; keys are" + known);
}

// With the whole int64_t range allowed, this refuses only an omitted or quoted argument and text
// that parseNumber does not take. Any narrower limit is not checked at parse time.
int64_t anyNumber(const Word& word, const char* role) {
    return numberArg(word, role, INT64_MIN, INT64_MAX);
}

// The range check comes before the cast, so the cast cannot change the value: 2147483648 is an
// error here, not a negative number.
int32_t int32Arg(const Word& word, const char* role) {
    return static_cast<int32_t>(numberArg(word, role, INT32_MIN, INT32_MAX));
}

}  // namespace

// The step carries the line being read, so the steps that one `type` or `press` line adds share
// its number.
void ScenarioParser::addAction(Action action) {
    scenario_.steps.push_back(Step{line_, std::move(action)});
}

void ScenarioParser::initLine(const std::vector<Word>& words) {
    Args args(words, "init OPTIONS", 1, 1);
    addAction(action::Init{static_cast<uint32_t>(numberArg(args.next(), "OPTIONS", 0, UINT32_MAX))});
}

void ScenarioParser::focusLine(const std::vector<Word>& words) {
    Args args(words, "focus C", 1, 1);
    // nullopt accepts a control of either kind; the control still has to be declared above this
    // line.
    addAction(action::Focus{declaredControl(args.next(), std::nullopt)});
}

// One line becomes one step per typed key, and an empty text adds no step. The cut depends on the
// character set known when this line is read. In UTF-8, a text of `a` and `é` gives a TypeByte for
// 0x61 and one TypeCharacter holding the two bytes C3 A9.
void ScenarioParser::typeLine(const std::vector<Word>& words) {
    Args args(words, "type TEXT", 1, 1);
    const std::string text = textArg(args.next(), "TEXT");
    // In UTF-8 a character of several bytes is typed as one key; a byte that
    // starts no well-formed character is typed on its own.
    for (size_t at = 0; at < text.size();) {
        const size_t length = standin::characterLength(text, at, scenario_.charset);
        if (length == 1) {
            // char may be signed; the cast makes the byte E9 the number 233 rather than a negative
            // one.
            addAction(action::TypeByte{static_cast<uint8_t>(text[at])});
        } else {
            addAction(action::TypeCharacter{text.substr(at, length)});
        }
        at += length;
    }
}

void ScenarioParser::pressLine(const std::vector<Word>& words) {
    Args args(words, "press KEY...", 1, SIZE_MAX);
    // All names are resolved before the first step is added, so an unknown key in the middle of
    // the line leaves none of its keys in the steps.
    std::vector<standin::NamedKey> keys;
    while (args.more()) keys.push_back(namedKey(args.next()));
    for (auto key : keys) addAction(action::PressKey{key});
}

void ScenarioParser::clickLine(const std::vector<Word>& words, bool doubleClick) {
    Args args(words, doubleClick ? "dblclick P" : "click P", 1, 1);
    addAction(action::Click{anyNumber(args.next(), "P"), doubleClick});
}

void ScenarioParser::acceptLine(const std::vector<Word>& words) {
    Args args(words, "accept C", 1, 1);
    addAction(action::Accept{declaredControl(args.next(), standin::ControlKind::Button)});
}

void ScenarioParser::screenLine(const std::vector<Word>& words) {
    Args args(words, "screen C TEXT START END", 4, 4);
    action::Screen screen;
    screen.entry = declaredControl(args.next(), standin::ControlKind::Entry);
    screen.text = textArg(args.next(), "TEXT");
    screen.start = anyNumber(args.next(), "START");
    screen.end = anyNumber(args.next(), "END");
    addAction(std::move(screen));
}

void ScenarioParser::callLine(const std::vector<Word>& words) {
    Args args(words, "call EVENT KEYCODE", 2, 2);
    // Each next() moves on by one word, so EVENT has to be read before KEYCODE.
    int32_t event = int32Arg(args.next(), "EVENT");
    addAction(action::Call{event, int32Arg(args.next(), "KEYCODE")});
}

void ScenarioParser::setLine(const std::vector<Word>& words) {
    Args args(words, "set NAME VALUE", 2, 2);
    ValueRef target = valueRef(args.next(), "NAME");
    // The target may be a variable or a field; valueRef refuses files and keys.
    addAction(action::Set{target, literalArg(args.next(), "VALUE")});
}

void ScenarioParser::answerLine(const std::vector<Word>& words) {
    Args args(words, "answer choose R | answer cancel R", 2, 2);
    const Word& how = args.next();
    // A quoted "choose" is not the keyword. Both keywords must be bare words, and anything else
    // ends in the error below.
    bool choose = !how.quoted && how.text == "choose";
    if (!choose && (how.quoted || how.text != "cancel")) {
        throw LineError("expected choose or cancel, got " + shownWord(how));
    }
    addAction(action::Answer{choose, anyNumber(args.next(), "R")});
}

// Takes the item's own words and leaves the others in args, because the callers differ: showLine
// allows nothing more, while expectLine keeps the remainder as the expected output. An item whose
// argument is absent fails in next() with the caller's usage.
ShowItem ScenarioParser::showItem(Args& args) {
    const Word& what = args.next();
    if (!what.quoted) {
        const std::string& item = what.text;
        if (item == "text") return shown::Text{declaredControl(args.next(), standin::ControlKind::Entry)};
        if (item == "sel") {
            return shown::Selection{declaredControl(args.next(), standin::ControlKind::Entry)};
        }
        if (item == "var") {
            const Word& name = args.next();
            // Keeps the name as written next to the resolved reference, which holds only indexes.
            return shown::Variable{valueRef(name, "NAME"), name.text};
        }
        if (item == "control") return shown::Control{declaredControl(args.next(), std::nullopt)};
        if (item == "file") return shown::File{fileRef(args.next(), "NAME")};
        if (item == "state") return shown::State{};
        if (item == "focus") return shown::Focus{};
        if (item == "log") return shown::Log{};
        if (item == "version") return shown::Version{};
    }
    throw LineError("unknown item " + shownWord(what) + "; usage: " + kShowUsage);
}

void ScenarioParser::showLine(const std::vector<Word>& words) {
    // The count alone does not settle the matter, since items take one or two words. `show text`
    // passes it and fails in next(); `show state x` passes it and fails in done().
    Args args(words, kShowUsage, 1, 2);
    ShowItem item = showItem(args);
    args.done();
    scenario_.steps.push_back(Step{line_, Show{item}});
}

void ScenarioParser::expectLine(const std::vector<Word>& words, std::string_view written) {
    Args args(words, "expect LINE (a line as show prints it)", 1, SIZE_MAX);
    ShowItem item = showItem(args);
    // rest() must come after showItem, which has by then taken the item's words. In `expect sel 3
    // 1 2` the item takes `sel 3` and `1 2` is expected. Nothing left over is accepted too and
    // gives an empty list.
    scenario_.steps.push_back(Step{line_, Expect{item, args.rest(), std::string(written)}});
}

}  // namespace sim::parsing
