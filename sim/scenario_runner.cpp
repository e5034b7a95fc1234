#include "sim/scenario_runner.h"

#include <functional>

#include "sim/session.h"
#include "sim/show_output.h"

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

// Prints shows and reports failed expects as the session's replay hands
// them over.
class Checker {
  public:
    Checker(Session& session, std::ostream& out) : session_(session), out_(out) {}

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
        out_ << session_.scenario().path << ":" << line << ": expected " << expect.written
             << ", got " << output << '\n';
    }

    Session& session_;
    std::ostream& out_;
    ExpectTally tally_;
};

}  // namespace

ExpectTally runScenario(const Scenario& scenario, std::ostream& out) {
    Session session(scenario);
    Checker checker(session, out);
    session.replay(std::ref(checker));
    return checker.tally();
}

}  // namespace sim
