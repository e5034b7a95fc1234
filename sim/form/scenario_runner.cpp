#include "sim/form/scenario_runner.h"

#include <functional>

#include "engine/session.h"
#include "engine/show_output.h"
#include "sim/form/replay.h"
#include "standin/values/windows1252.h"

namespace sim {
namespace {

// Compares as the scenario's words are read: a quoted text by its bytes,
// a bare word as written. The item's own words are not compared, so that
// `expect text 0x1 ...` may name control 1 as `show text 0x1` does.
bool matches(const Expect& expect, const std::string& output) {
    std::vector<Word> words = splitWords(output);
    size_t skip = engine::itemWordCount(expect.item);
    if (words.size() < skip) return false;
    return std::equal(words.begin() + static_cast<std::ptrdiff_t>(skip), words.end(),
                      expect.expected.begin(), expect.expected.end());
}

// The bytes of one UTF-8 encoded character of two to four bytes, the first
// one in `text`; empty when there is none.
std::string_view firstMultiByteCharacter(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<uint8_t>(text[i]);
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || i + length > text.size()) continue;
        std::string_view candidate = text.substr(i, length);
        if (standin::utf8ToWindows1252(candidate)) return candidate;
    }
    return {};
}

// A scenario saved as UTF-8 holds `ü` as two bytes, which no host text
// shows: say how the byte is written, when an expected text looks like that.
std::string windows1252Hint(const Expect& expect) {
    for (const Word& word : expect.expected) {
        if (!word.quoted) continue;
        std::string_view character = firstMultiByteCharacter(word.text);
        if (character.empty()) continue;
        const std::string single = *standin::utf8ToWindows1252(character);
        std::string hint = "texts are Windows-1252 bytes, and the expected text holds UTF-8: ";
        if (single == "?") return hint + std::string(character) + " has no Windows-1252 byte";
        static constexpr char kHex[] = "0123456789abcdef";
        const auto byte = static_cast<uint8_t>(single[0]);
        return hint + "write \\x" + kHex[byte >> 4] + kHex[byte & 15] + " for " + std::string(character);
    }
    return {};
}

// Prints shows and reports failed expects as the session's replay hands
// them over.
class Checker {
  public:
    Checker(engine::Session& session, std::ostream& out, std::ostream& err) : session_(session), out_(out), err_(err) {}

    void operator()(const Step& step) {
        if (const Show* show = std::get_if<Show>(&step.what)) {
            out_ << session_.show(show->item) << '\n';
        } else if (const Expect* expect = std::get_if<Expect>(&step.what)) {
            check(step.line, *expect);
        }
    }

    ExpectTally tally() const { return tally_; }

  private:
    void check(int line, const Expect& expect) {
        std::string output = session_.show(expect.item);
        if (matches(expect, output)) {
            ++tally_.passed;
            return;
        }
        ++tally_.failed;
        const std::string& path = session_.description().path;
        out_ << path << ":" << line << ": expected " << expect.written << ", got " << output << '\n';
        // In UTF-8 an expected text of UTF-8 is what it should be: no hint.
        const bool windows1252 = session_.description().charset == standin::Charset::Windows1252;
        if (std::string hint = windows1252 ? windows1252Hint(expect) : std::string(); !hint.empty()) {
            out_.flush();
            err_ << path << ":" << line << ": hint: " << hint << '\n';
        }
    }

    engine::Session& session_;
    std::ostream& out_;
    std::ostream& err_;
    ExpectTally tally_;
};

}  // namespace

ExpectTally runScenario(const Scenario& scenario, std::ostream& out, std::ostream& err,
                        const engine::StoreChoice& choice) {
    engine::Session session(scenario, choice);
    const std::vector<std::string> warnings = session.form().loadWarnings();
    if (!warnings.empty()) {
        out.flush();
        for (const std::string& warning : warnings) err << warning << '\n';
    }
    Checker checker(session, out, err);
    replay(session, scenario, std::ref(checker));
    return checker.tally();
}

}  // namespace sim
