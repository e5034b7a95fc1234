#include "sim/scenario_runner.h"

#include "exports/process_state.h"
#include "sim/form.h"
#include "sim/form_actions.h"
#include "sim/scenario_error.h"
#include "sim/show_output.h"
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

class Runner {
  public:
    Runner(const Scenario& scenario, std::ostream& out, const StoreChoice& choice)
        : scenario_(scenario), out_(out), choice_(choice) {}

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
    }

    const Scenario& scenario_;
    std::ostream& out_;
    const StoreChoice& choice_;
    ExpectTally tally_;
};

}  // namespace

ExpectTally runScenario(const Scenario& scenario, std::ostream& out, const StoreChoice& choice) {
    standin::resetHost();
    lookup::processLookupState() = lookup::LookupState{};
    return Runner(scenario, out, choice).run();
}

}  // namespace sim
