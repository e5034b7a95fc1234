// What one input of a person does to the form, whatever toolkit it came
// from: the form's inputs it stands for (input.h), performed exactly as
// `run` performs a scenario's actions, or why it is refused. Every front end
// speaks this: the terminal, the window and the Qt library alike.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/session.h"
#include "standin/window/host_model.h"

namespace engine {

struct UserInput {
    enum class Kind {
        Character,      // a character typed (any Unicode character)
        Key,            // a named key of the form's keyboard
        Enter,
        ClickInEntry,   // a left or double click at a text position of an entry
        ClickOnButton,
    };
    Kind kind = Kind::Key;
    char32_t character = 0;
    standin::NamedKey key = standin::NamedKey::Space;
    int16_t control = 0;
    int64_t position = 1;  // 1-based; the host clamps it into the text
    bool doubleClick = false;

    static UserInput typed(char32_t c) { return {Kind::Character, c}; }
    static UserInput named(standin::NamedKey key) { return {Kind::Key, 0, key}; }
    static UserInput enter() { return {Kind::Enter}; }
    static UserInput clickInEntry(int16_t entry, int64_t position, bool doubleClick) {
        return {Kind::ClickInEntry, 0, standin::NamedKey::Space, entry, position, doubleClick};
    }
    static UserInput clickOnButton(int16_t button) {
        return {Kind::ClickOnButton, 0, standin::NamedKey::Space, button};
    }
};

struct FormInput {
    std::vector<Input> actions;  // the form's inputs it stands for
    // A click in an entry only counts once that entry has the focus: when
    // the focus could not move there, the actions stop before the click.
    int16_t clickedEntry = 0;
    std::wstring refusal;  // set when the input is refused; nothing to do then
};

// What the input stands for on the session's form as it stands now.
FormInput formInputFor(const UserInput& input, const Session& session);
// The same on controls and a focus given as they are.
FormInput formInputFor(const UserInput& input, int16_t focus, const std::map<int16_t, standin::Control>& controls);

// Performs the input's actions in turn with `perform`, the form's own way
// of doing one action (a session's, or the one form the Qt library keeps).
// Returns why it stopped early (an action that could not be carried out, or
// refused while another is under way), empty when it did not.
std::wstring performInput(const FormInput& input, const std::function<Performed(const Input&)>& perform);
std::wstring performInput(Session& session, const FormInput& input);

// What an input made while an action is under way (a pick list runs in the
// middle of the action that opened it) is told.
inline constexpr const wchar_t* kBusyRefusal = L"Refused: the form is busy with the action before";

}  // namespace engine
