/*
 * Turns a parsed scenario into a live engine session and feeds it the scenario's steps. Building
 * the session takes the form's description out of the scenario, so the replay reads the steps from
 * the scenario but the path from the session. startSession adds reading, parsing and error output
 * for a front end.
 */
#include "sim/form/replay.h"

#include <optional>

#include "engine/file_reading.h"
#include "engine/perform.h"
#include "sim/scenario/scenario_error.h"
#include "sim/scenario/scenario_parser.h"

namespace sim {

// The cast selects the FormDescription part, so the move empties only that and leaves the steps
// usable for replay.
std::unique_ptr<engine::Session> sessionOf(Scenario& scenario, const engine::StoreChoice& choice) {
    return std::make_unique<engine::Session>(std::move(static_cast<engine::FormDescription&>(scenario)), choice);
}

void replay(engine::Session& session, const Scenario& scenario, const std::function<void(const Step&)>& check) {
    for (const Step& step : scenario.steps) {
        const Action* action = std::get_if<Action>(&step.what);
        if (action == nullptr) {
            if (check) check(step);
            continue;
        }
        try {
            session.perform(*action);
        } catch (const engine::RunError& e) {
            // The scenario's own path may already have moved into the session, so it is not used
            // here.
            throw ScenarioError(session.description().path, step.line, e.what());
        }
    }
}

std::unique_ptr<engine::Session> replayed(const std::string& path, const std::string& content) {
    Scenario scenario = parseScenario(path, content);
    std::unique_ptr<engine::Session> session = sessionOf(scenario);
    replay(*session, scenario);
    return session;
}

std::unique_ptr<engine::Session> startSession(const std::string& path, const std::string& program,
                                              std::ostream& err,
                                              const std::function<void(engine::Session&)>& beforeReplay,
                                              standin::Charset charset) {
    std::optional<std::string> content = engine::readWholeFile(path);
    if (!content) {
        err << program << ": cannot read " << path << ": " << engine::whyUnreadable(path) << '\n';
        return nullptr;
    }
    try {
        Scenario scenario = parseScenario(path, *content, charset);
        // Written before the session is built, so the warnings appear even when building or
        // replaying then fails.
        for (const auto& warning : scenario.warnings) err << warning << '\n';
        std::unique_ptr<engine::Session> session = sessionOf(scenario);
        for (const auto& warning : session->form().loadWarnings()) err << warning << '\n';
        if (beforeReplay) beforeReplay(*session);
        replay(*session, scenario);
        // Drops what the replayed actions logged, so the caller's next takeLog starts from here.
        session->takeLog();
        return session;
    } catch (const ScenarioError& e) {
        // Only a ScenarioError becomes a null result; other exceptions pass on to the caller.
        err << e.what() << '\n';
        return nullptr;
    }
}

}  // namespace sim
