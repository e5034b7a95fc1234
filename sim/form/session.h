// One scenario's form, live: what every front end of lookup-sim starts from
// and drives. A session starts on a fresh host and library state, as if the
// library had just been loaded, builds the scenario's form, replays its
// steps, and performs actions one at a time, each followed by what a form's
// event loop does after every event. What the library logged along the way
// (sounds, posts, pressed keys, picks) is handed out as typed entries.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sim/form/form.h"
#include "sim/scenario/scenario.h"
#include "sim/form/store_choice.h"
#include "standin/window/host_log.h"
#include "standin/window/host_model.h"

namespace sim {

enum class Performed { Done, Refused };

// A file of the form whose store could not answer its last read or open.
struct StoreTrouble {
    std::string file;    // the file's declared name
    std::string reason;  // the store's own words (never a password)
    bool operator==(const StoreTrouble&) const = default;
};

class Session {
  public:
    // There is one host per process: one session at a time. The form's
    // plain files go on the store `choice` names. Throws ScenarioError at
    // the line of a file that cannot be made.
    explicit Session(Scenario scenario, const StoreChoice& choice = {});
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const Scenario& scenario() const { return scenario_; }
    Form& form() { return form_; }

    // Runs the scenario's steps in line order. Actions are performed; shows
    // and expects are handed to `check`, or skipped without one. Throws
    // ScenarioError at the line of an action that cannot be carried out.
    void replay(const std::function<void(const Step&)>& check = {});

    // One action, as `run` performs a scenario's. Refused, with nothing
    // done, while another action is still under way: a pick list runs in
    // the middle of the action that opened it, and an action started from
    // there would reach the host while its queue is being worked off.
    // Throws RunError when the action cannot be carried out.
    Performed perform(const Action& action);
    bool performing() const { return performing_; }

    // What was logged since the log was last taken (by this or `show log`).
    std::vector<standin::LogEntry> takeLog();

    // The line `show` prints for the item.
    std::string show(const ShowItem& item);

    // --- for front ends, which reach the form only through here ----------
    // The form's controls as the runtime holds them, by number; one of
    // them (null when none has that number); the focused control's number.
    const std::map<int16_t, standin::Control>& controls() const;
    const standin::Control* control(int16_t number) const;
    int16_t focus() const;
    // From now on the select procedure shows this pick list instead of
    // taking the scenario's answers (empty: the answers again).
    void usePickList(PickList pickList);
    // While answers are taken, `watch` is told of each pick that finds none.
    void watchUnansweredPicks(UnansweredPick watch);
    // The form waits for the person: no store holds a database meanwhile.
    void idle();
    // The first file whose store could not answer its last read; nothing
    // while every store answers.
    std::optional<StoreTrouble> storeTrouble() const;

  private:
    Scenario scenario_;
    Form form_;
    bool performing_ = false;
};

// For a front end: the scenario at `path` read, parsed (its warnings written
// to `err`), its form built and its actions replayed, with the log they left
// taken; `beforeReplay`, when given, sees the form first. Null when any of
// that fails, after the reason was written to `err` as `run` writes it
// (`program` names the tool in "cannot read").
std::unique_ptr<Session> startSession(const std::string& path, const std::string& program,
                                      std::ostream& err,
                                      const std::function<void(Session&)>& beforeReplay = {});

}  // namespace sim
