/*
 * Carries out one scenario action on the host and then brings the form to rest. The action is
 * dispatched by its type, the host's queue is settled, and a callback does what follows each
 * event. The overload that takes a Form supplies that callback.
 */
#include "sim/form/form_actions.h"

#include "exports/lookup.h"
#include "sim/scenario/values.h"
#include "standin/window/host_model.h"

namespace sim {
namespace {

// The form may be null: call, set and answer ask ownForm for it and end in RunError without one,
// while the others go straight to the host or the library.
struct ActionPerformer {
    Form* form;
    standin::Host& host;

    Form& ownForm(const char* action) const {
        if (form == nullptr) throw RunError(std::string(action) + ": this form has no scenario values");
        return *form;
    }

    void operator()(const action::Init& a) const { InitLookup(a.options); }
    void operator()(const action::Focus& a) const { host.moveFocus(a.control); }
    void operator()(const action::TypeByte& a) const { host.typeByte(a.byte); }
    void operator()(const action::PressKey& a) const { host.pressKey(a.key); }
    void operator()(const action::Click& a) const { host.click(a.position, a.doubleClick); }
    void operator()(const action::Accept& a) const { host.acceptButton(a.button); }
    void operator()(const action::Screen& a) const {
        host.setScreen(a.entry, a.text, a.start, a.end);
    }
    void operator()(const action::Call& a) const {
        Form& on = ownForm("call");
        int16_t focused = host.focus();
        // Focus 0 stands for no control, so it is told apart from a control that is no lookup
        // entry.
        if (focused == 0) throw RunError("call: no control has focus");
        if (!on.isLookupEntry(focused)) {
            throw RunError("call: control " + std::to_string(focused) + " is no lookup entry");
        }
        host.callHandler(focused, a.event, a.keyCode);
    }
    void operator()(const action::Set& a) const { assignLiteral(ownForm("set").value(a.target), a.value); }
    void operator()(const action::Answer& a) const {
        ownForm("answer").queueAnswer(SelectAnswer{a.choose, a.record});
    }
};

}  // namespace

void perform(const Action& action, Form* form, const std::function<void()>& afterEvent) {
    standin::Host& host = standin::host();
    std::visit(ActionPerformer{form, host}, action);
    try {
        host.settle();
    } catch (const standin::QueueDidNotSettle&) {
        // The follow-up runs even when the queue does not settle, before the error leaves. An
        // action that throws during the visit skips both the settling and the follow-up.
        afterEvent();
        throw RunError("event queue did not settle");
    }
    afterEvent();
}

void perform(Form& form, const Action& action) {
    perform(action, &form, [&form] {
        // The button calls and the redraw come before idle, so the files are told of the wait only
        // once that work is done.
        for (const auto& call : form.scenario().hideButtonCalls) {
            HideLookupButton(call.entry, call.button, call.follows);
        }
        standin::host().refreshUnfocused();
        // The form now waits for the next action, as it would for the user.
        form.idle();
    });
}

}  // namespace sim
