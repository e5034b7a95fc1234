#include "engine/user_input.h"

#include <cstdio>

#include "engine/perform.h"
#include "standin/values/windows1252.h"

namespace engine {
namespace {

// A message of plain ASCII among the wide texts.
std::wstring widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring codePoint(char32_t c) {
    wchar_t text[16];
    std::swprintf(text, 16, L"U+%04X", static_cast<unsigned>(c));
    return text;
}

bool buttonHasFocus(int16_t focus, const std::map<int16_t, standin::Control>& controls) {
    auto found = controls.find(focus);
    return found != controls.end() && found->second.kind == standin::ControlKind::Button;
}

}  // namespace

FormInput formInputFor(const UserInput& input, const Session& session) {
    return formInputFor(input, session.focus(), session.controls());
}

FormInput formInputFor(const UserInput& input, int16_t focus, const std::map<int16_t, standin::Control>& controls) {
    FormInput result;
    switch (input.kind) {
        case UserInput::Kind::Character: {
            std::optional<uint8_t> byte = standin::windows1252Byte(input.character);
            if (!byte) {
                result.refusal = L"Refused: " + codePoint(input.character) + L" " +
                                 std::wstring(1, static_cast<wchar_t>(input.character)) +
                                 L" has no Windows-1252 character";
                break;
            }
            result.actions.push_back(input::TypeByte{*byte});
            break;
        }
        case UserInput::Kind::Key:
            result.actions.push_back(input::PressKey{input.key});
            break;
        case UserInput::Kind::Enter:
            // A focused button is accepted with its key, Space; an entry has
            // no use for Enter.
            if (buttonHasFocus(focus, controls)) result.actions.push_back(input::PressKey{standin::NamedKey::Space});
            break;
        case UserInput::Kind::ClickOnButton:
            result.actions.push_back(input::Accept{input.control});
            break;
        case UserInput::Kind::ClickInEntry:
            if (focus != input.control) result.actions.push_back(input::Focus{input.control});
            result.clickedEntry = input.control;
            result.actions.push_back(input::Click{input.position, input.doubleClick});
            break;
    }
    return result;
}

std::wstring performInput(const FormInput& input, const std::function<Performed(const Input&)>& perform) {
    for (const Input& action : input.actions) {
        if (std::holds_alternative<input::Click>(action) && standin::host().focus() != input.clickedEntry) break;
        try {
            if (perform(action) == Performed::Refused) {
                return kBusyRefusal;
            }
        } catch (const RunError& e) {
            return L"Stopped: " + widen(e.what());
        }
    }
    return {};
}

std::wstring performInput(Session& session, const FormInput& input) {
    return performInput(input, [&session](const Input& action) { return session.perform(action); });
}

}  // namespace engine
