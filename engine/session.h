// One described form, live: what every front end starts from and drives. A
// session starts on a fresh host and library state, as if the library had
// just been loaded, builds the form, and performs inputs one at a time, each
// followed by what a form's event loop does after every event. What the
// library logged along the way (sounds, posts, pressed keys, picks) is
// handed out as typed entries.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/form.h"
#include "engine/form_description.h"
#include "engine/input.h"
#include "engine/show_output.h"
#include "engine/store_choice.h"
#include "standin/window/host_log.h"
#include "standin/window/host_model.h"

namespace engine {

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
    // plain files go on the store `choice` names. Throws LineError at
    // the line of a file that cannot be made.
    explicit Session(FormDescription description, const StoreChoice& choice = {});
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const FormDescription& description() const { return description_; }
    Form& form() { return form_; }

    // One input, as `run` performs a scenario's actions. Refused, with
    // nothing done, while another input is still under way: a pick list
    // runs in the middle of the input that opened it, and an input started
    // from there would reach the host while its queue is being worked off.
    // Throws RunError when the input cannot be carried out.
    Performed perform(const Input& input);
    bool performing() const { return performing_; }

    // What was logged since the log was last taken (by this or `show log`).
    std::vector<standin::LogEntry> takeLog();

    // The line `show` prints for the item (show_output.h).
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
    FormDescription description_;
    Form form_;
    bool performing_ = false;
};

}  // namespace engine
