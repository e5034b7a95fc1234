#include "sim/scenario_runner.h"

#include "exports/process_state.h"
#include "sim/form.h"
#include "sim/form_actions.h"
#include "sim/scenario_error.h"
#include "sim/show_output.h"
#include "sim/windows1252.h"
#include "standin/host_model.h"

namespace sim {
namespace {

// Compares as the scenario's words are read: a quoted text by its bytes,
// a bare word as written. The item's own words are not compared, so that
// `expect text 0x1 ...` may name control 1 as `show text 0x1` does.
bool matches(const Expect& expect, const std::string& output) {
    std::vector<Word> words = splitWords(output);
    size_t skip = itemWordCount(expect.item);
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
        if (utf8ToWindows1252(candidate)) return candidate;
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
        const std::string single = *utf8ToWindows1252(character);
        std::string hint = "texts are Windows-1252 bytes, and the expected text holds UTF-8: ";
        if (single == "?") return hint + std::string(character) + " has no Windows-1252 byte";
        static constexpr char kHex[] = "0123456789abcdef";
        const auto byte = static_cast<uint8_t>(single[0]);
        return hint + "write \\x" + kHex[byte >> 4] + kHex[byte & 15] + " for " + std::string(character);
    }
    return {};
}

class Runner {
  public:
    Runner(const Scenario& scenario, std::ostream& out, std::ostream& err, const StoreChoice& choice)
        : scenario_(scenario), out_(out), err_(err), choice_(choice) {}

    ExpectTally run() {
        Form form(scenario_, choice_);
        for (const Step& step : scenario_.steps) {
            try {
                std::visit([&](const auto& what) { take(form, step.line, what); }, step.what);
            } catch (const RunError& e) {
                throw ScenarioError(scenario_.path, step.line, e.what());
            }
        }
        return tally_;
    }

  private:
    void take(Form& form, int, const Action& action) { perform(form, action); }

    void take(Form& form, int, const Show& show) { out_ << showLine(form, show.item) << '\n'; }

    void take(Form& form, int line, const Expect& expect) {
        std::string output = showLine(form, expect.item);
        if (matches(expect, output)) {
            ++tally_.passed;
            return;
        }
        ++tally_.failed;
        out_ << scenario_.path << ":" << line << ": expected " << expect.written << ", got "
             << output << '\n';
        if (std::string hint = windows1252Hint(expect); !hint.empty()) {
            out_.flush();
            err_ << scenario_.path << ":" << line << ": hint: " << hint << '\n';
        }
    }

    const Scenario& scenario_;
    std::ostream& out_;
    std::ostream& err_;
    const StoreChoice& choice_;
    ExpectTally tally_;
};

}  // namespace

ExpectTally runScenario(const Scenario& scenario, std::ostream& out, std::ostream& err, const StoreChoice& choice) {
    standin::resetHost();
    lookup::processLookupState() = lookup::LookupState{};
    return Runner(scenario, out, err, choice).run();
}

}  // namespace sim
