/*
 * Carries out one input on the host, settles the event queue, then runs the caller's work for
 * after each event. The visitor picks the action by the input's type; call, set and answer also
 * need a form and throw RunError without one. The overload for a described form supplies that
 * later work itself and goes through the same routine.
 */
#include "engine/perform.h"

#include "exports/lookup.h"
#include "engine/values.h"
#include "standin/window/host_model.h"

namespace engine {
namespace {

struct InputPerformer {
    Form* form;
    standin::Host& host;

    Form& ownForm(const char* input) const {
        if (form == nullptr) throw RunError(std::string(input) + ": this form has no scenario values");
        return *form;
    }

    void operator()(const input::Init& a) const { InitLookup(a.options); }
    void operator()(const input::Focus& a) const { host.moveFocus(a.control); }
    void operator()(const input::TypeByte& a) const { host.typeByte(a.byte); }
    void operator()(const input::TypeCharacter& a) const { host.typeCharacter(a.bytes); }
    void operator()(const input::PressKey& a) const { host.pressKey(a.key); }
    void operator()(const input::Click& a) const { host.click(a.position, a.doubleClick); }
    void operator()(const input::Accept& a) const { host.acceptButton(a.button); }
    void operator()(const input::Screen& a) const {
        host.setScreen(a.entry, a.text, a.start, a.end);
    }
    void operator()(const input::Call& a) const {
        Form& on = ownForm("call");
        int16_t focused = host.focus();
        if (focused == 0) throw RunError("call: no control has focus");
        // Form fills this set with just the entries that have a lookup field declared, the same
        // ones whose onEvent it wires to LOOKUPFIELD.
        if (!on.isLookupEntry(focused)) {
            throw RunError("call: control " + std::to_string(focused) + " is no lookup entry");
        }
        host.callHandler(focused, a.event, a.keyCode);
    }
    void operator()(const input::Set& a) const { assignLiteral(ownForm("set").value(a.target), a.value); }
    void operator()(const input::Answer& a) const {
        ownForm("answer").queueAnswer(SelectAnswer{a.choose, a.record});
    }
};

}  // namespace

void perform(const Input& input, Form* form, const std::function<void()>& afterEvent) {
    standin::Host& host = standin::host();
    // Outside the try block: an input that throws here leaves at once, with neither the queue
    // settled nor afterEvent run.
    std::visit(InputPerformer{form, host}, input);
    try {
        host.settle();
    } catch (const standin::QueueDidNotSettle&) {
        // Run before the throw, so buttons, entries and files are brought up to date even when the
        // input ends in an error.
        afterEvent();
        throw RunError("event queue did not settle");
    }
    afterEvent();
}

void perform(Form& form, const Input& input) {
    perform(input, &form, [&form] {
        // Repeated after every input, whatever its kind, since any of them may have moved the
        // focus that the buttons follow.
        for (const auto& call : form.description().hideButtonCalls) {
            HideLookupButton(call.entry, call.button, call.follows);
        }
        standin::host().refreshUnfocused();
        // The form now waits for the next action, as it would for the user.
        form.idle();
    });
}

}  // namespace engine
