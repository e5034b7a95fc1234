// A scenario's steps on the engine's session of its form: the actions
// performed as the form's inputs, in line order; and, for a front end, a
// scenario file made a live session (read, parsed, its form built, its
// steps replayed).
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/session.h"
#include "engine/store_choice.h"
#include "sim/scenario/scenario.h"

namespace sim {

// A session on the scenario's form, its plain files on the store `choice`
// names: the form's description moves into the session, the steps stay.
// Throws ScenarioError at the line of a file that cannot be made.
std::unique_ptr<engine::Session> sessionOf(Scenario& scenario, const engine::StoreChoice& choice = {});

// Runs the scenario's steps in line order on `session`, its form's. Actions are performed; shows
// and expects are handed to `check`, or skipped without one. Throws
// ScenarioError at the line of an action that cannot be carried out.
void replay(engine::Session& session, const Scenario& scenario, const std::function<void(const Step&)>& check = {});

// A scenario's text parsed, its form built and its actions replayed (shows
// and expects skipped), the log they left kept. Throws ScenarioError.
std::unique_ptr<engine::Session> replayed(const std::string& path, const std::string& content);

// For a front end: the scenario at `path` read, parsed (its warnings written
// to `err`), its form built and its actions replayed, with the log they left
// taken; `beforeReplay`, when given, sees the session first. Null when any
// of that fails, after the reason was written to `err` as `run` writes it
// (`program` names the tool in "cannot read").
// `charset` is that of a scenario that declares none.
std::unique_ptr<engine::Session> startSession(const std::string& path, const std::string& program,
                                              std::ostream& err,
                                              const std::function<void(engine::Session&)>& beforeReplay = {},
                                              standin::Charset charset = standin::Charset::Windows1252);

}  // namespace sim
