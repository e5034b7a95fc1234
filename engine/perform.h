// One input on the form, followed by what a form's event loop does after
// every event: the queue is worked off, then the loop's own work. On a
// described form that is: the lookup buttons made to follow the focus (the
// description's hidebutton calls), unfocused entries redrawn, and the form's
// files told it waits. A form of another shape (the Qt library's, whose
// fields come and go) does the same through the one routine, with its own
// work after each event.
#pragma once

#include <functional>
#include <stdexcept>

#include "engine/form.h"
#include "engine/input.h"

namespace engine {

// An input that cannot be carried out; the caller says where.
class RunError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The input on the host, the queue worked off, then `afterEvent`, also
// when the queue did not settle (the host dropped what was left), before
// the RunError that says so. The inputs on a form's own values (call, set,
// answer) need `form`; without one they are a RunError.
void perform(const Input& input, Form* form, const std::function<void()>& afterEvent);

// The same on a described form, with its loop's work after each event.
void perform(Form& form, const Input& input);

}  // namespace engine
