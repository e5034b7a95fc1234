/*
 * Keeps one scenario's form live on the process-wide host. Construction resets the host and
 * library state, then builds the form; after that, replay and single actions both go through
 * Session::perform, which keeps one action from starting inside another. Controls, focus and log
 * are read from the host itself and not stored here. startSession runs the whole sequence for a
 * front end.
 */
#include "sim/form/session.h"

#include <optional>

#include "exports/process_state.h"
#include "sim/scenario/file_reading.h"
#include "sim/form/form_actions.h"
#include "sim/scenario/scenario_error.h"
#include "sim/scenario/scenario_parser.h"
#include "sim/form/show_output.h"
#include "standin/window/host_model.h"

namespace sim {
namespace {

// The host and the library state are fresh before the form is built on them.
const Scenario& onFreshHost(const Scenario& scenario) {
    // Returns its argument so that the reset can sit in form_'s initializer, ahead of the Form's
    // constructor.
    standin::resetHost();
    lookup::processLookupState() = lookup::LookupState{};
    return scenario;
}

}  // namespace

// scenario_ is declared before form_ and so is filled first. The form is built from that member,
// not from the parameter, which has been moved from by then.
Session::Session(Scenario scenario, const StoreChoice& choice)
    : scenario_(std::move(scenario)), form_(onFreshHost(scenario_), choice) {}

void Session::replay(const std::function<void(const Step&)>& check) {
    for (const Step& step : scenario_.steps) {
        const Action* action = std::get_if<Action>(&step.what);
        if (action == nullptr) {
            if (check) check(step);
            continue;
        }
        try {
            perform(*action);
        } catch (const RunError& e) {
            // A RunError carries no place, so the path and the step's line are added here.
            throw ScenarioError(scenario_.path, step.line, e.what());
        }
    }
}

Performed Session::perform(const Action& action) {
    if (performing_) return Performed::Refused;
    performing_ = true;
    // The destructor clears the flag on an exception too; otherwise one failed action would leave
    // every later one refused.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{performing_};
    // The qualifier is needed because the member function of the same name hides the free one.
    sim::perform(form_, action);
    return Performed::Done;
}

std::vector<standin::LogEntry> Session::takeLog() {
    std::vector<standin::LogEntry> taken;
    // The swap leaves the host's log empty, so a second call straight after returns nothing.
    taken.swap(standin::host().log);
    return taken;
}

std::string Session::show(const ShowItem& item) { return printedLine(form_, item); }

const std::map<int16_t, standin::Control>& Session::controls() const { return standin::host().controls(); }

const standin::Control* Session::control(int16_t number) const {
    auto found = controls().find(number);
    // The pointer leads into the host's own map and holds only while that control stays there.
    return found == controls().end() ? nullptr : &found->second;
}

int16_t Session::focus() const { return standin::host().focus(); }

void Session::usePickList(PickList pickList) { form_.usePickList(std::move(pickList)); }

void Session::watchUnansweredPicks(UnansweredPick watch) { form_.watchUnansweredPicks(std::move(watch)); }

void Session::idle() { form_.idle(); }

std::optional<StoreTrouble> Session::storeTrouble() const {
    for (size_t i = 0; i < form_.fileCount(); ++i) {
        const KeyedFile& file = form_.file(i);
        // Files are asked in index order, so a later file's trouble shows only when the earlier
        // ones have none.
        if (!file.storeTrouble().empty()) return StoreTrouble{file.declaredName(), file.storeTrouble()};
    }
    return std::nullopt;
}

std::unique_ptr<Session> startSession(const std::string& path, const std::string& program,
                                      std::ostream& err,
                                      const std::function<void(Session&)>& beforeReplay) {
    std::optional<std::string> content = readWholeFile(path);
    if (!content) {
        err << program << ": cannot read " << path << ": " << whyUnreadable(path) << '\n';
        return nullptr;
    }
    try {
        Scenario scenario = parseScenario(path, *content);
        // The warnings must be read before the next step moves the scenario into the session.
        for (const auto& warning : scenario.warnings) err << warning << '\n';
        auto session = std::make_unique<Session>(std::move(scenario));
        for (const auto& warning : session->form().loadWarnings()) err << warning << '\n';
        // The form is built but no step has run yet, so what the callback sets up holds for the
        // replay.
        if (beforeReplay) beforeReplay(*session);
        session->replay();
        session->takeLog();
        return session;
    } catch (const ScenarioError& e) {
        err << e.what() << '\n';
        return nullptr;
    }
}

}  // namespace sim
