// What every front end does around an input on the form, whatever its
// toolkit, written once: the input turned into the scenario actions it
// stands for (or refused), performed on the session as `run` performs a
// scenario's, the library's alerts sounded and named, a store that cannot
// answer said on the status line (and no more once it answers again), and,
// before a pick list waits for the person, the alerts shown first and every
// store let go. A front end draws the form from the session and shows
// status(); it hands its own bell, redraw and pick list in as hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/select_procedure.h"
#include "engine/session.h"
#include "engine/user_input.h"

namespace front {

// What the toolkit does for the driver. Any hook may be empty.
struct FrontEndHooks {
    // The library sounded an alert (the sound's code): the bell, and a
    // flash where the front end has one.
    std::function<void(uint32_t sound)> alert;
    // An input was refused before it reached the form: the bell.
    std::function<void()> refused;
    // Draws the form as the session now holds it: a pick list is about to
    // open over it.
    std::function<void()> redraw;
    // Shows the pick list and waits for the person: the record chosen, or
    // nothing. Empty: the select procedure takes the scenario's answers.
    engine::PickList pickList;
};

// The status line's message.
struct StatusMessage {
    std::wstring text;   // empty: nothing to say
    bool alert = false;  // an alert, a stop or a failing store, shown as one
    bool operator==(const StatusMessage&) const = default;
};

class FormDriver {
  public:
    // The driver shows the hooks' pick list from now on, until it goes.
    FormDriver(engine::Session& session, FrontEndHooks hooks);
    ~FormDriver();
    FormDriver(const FormDriver&) = delete;
    FormDriver& operator=(const FormDriver&) = delete;

    engine::Session& session() { return session_; }
    const engine::Session& session() const { return session_; }

    // Takes one input: refused with the reason on the status line, or
    // performed; then the alerts it raised are sounded and named and the
    // stores looked at. False when it was refused or stopped early, so that
    // the rest of a series (a paste) is not taken.
    bool take(const engine::UserInput& input);
    // The inputs in turn, up to the first that is refused or stopped.
    bool take(const std::vector<engine::UserInput>& inputs);

    // What the status line says: while a file's store cannot answer, that
    // the file cannot be read and the store's reason; otherwise the last
    // alert, refusal or stop, until the next input that reaches the form.
    StatusMessage status() const;
    // The failing store's words alone; empty while every store answers.
    const std::wstring& storeTrouble() const { return storeTrouble_; }

    // Sounds and names the alerts the library logged since they were last
    // taken.
    void soundAlerts();
    // Looks again whether a store fails (after reads outside an input).
    void checkStores();

  private:
    std::optional<uint32_t> showPickList(const engine::PickRequest& request);

    engine::Session& session_;
    FrontEndHooks hooks_;
    StatusMessage message_;
    std::wstring storeTrouble_;
};

// The status line's words for a file whose store cannot answer.
std::wstring storeTroubleText(const engine::StoreTrouble& trouble);

}  // namespace front
