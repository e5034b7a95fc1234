#include "engine/user_input.h"

#include <cstdio>

#include "engine/perform.h"
#include "engine/host_text.h"
#include "standin/window/visible_selection.h"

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

// How many bytes a character typed into the focused entry may have: what
// the variable holds less what the keys act on, the selection given back.
// Nothing when the focus is on no string entry (a number's text has the
// runtime's own limit, and a button takes only the blank).
std::optional<size_t> roomForTyping(int16_t focus, const std::map<int16_t, standin::Control>& controls) {
    auto found = controls.find(focus);
    if (found == controls.end()) return std::nullopt;
    const standin::Control& entry = found->second;
    if (entry.kind != standin::ControlKind::Entry || entry.variable == nullptr ||
        entry.variable->type != standin::ValueType::String) {
        return std::nullopt;
    }
    const standin::VisibleSelection sel = standin::visibleSelection(entry);
    const size_t acted = entry.screen.size() + sel.padding - sel.length();
    const size_t limit = entry.variable->bytes.size();
    return acted < limit ? limit - acted : 0;
}

}  // namespace

FormInput formInputFor(const UserInput& input, const Session& session) {
    return formInputFor(input, session.focus(), session.controls());
}

FormInput formInputFor(const UserInput& input, int16_t focus, const std::map<int16_t, standin::Control>& controls) {
    FormInput result;
    switch (input.kind) {
        case UserInput::Kind::Character: {
            const standin::Charset charset = standin::processCharset();
            const std::optional<std::string> bytes = hostBytes(input.character, charset);
            if (!bytes) {
                result.refusal = L"Refused: " + codePoint(input.character) + L" " +
                                 std::wstring(1, static_cast<wchar_t>(input.character)) + L" has no " +
                                 widen(charset == standin::Charset::Utf8 ? "UTF-8" : "Windows-1252") + L" character";
                break;
            }
            if (std::optional<size_t> room = roomForTyping(focus, controls); room && bytes->size() > *room) {
                // Refused whole, as the entry refuses it, but said: in UTF-8
                // an entry with a byte to spare takes no two-byte character.
                result.refusal = L"Refused: " + codePoint(input.character) + L" " +
                                 std::wstring(1, static_cast<wchar_t>(input.character)) + L" does not fit (" +
                                 widen(std::to_string(bytes->size())) + L" " + (bytes->size() == 1 ? L"byte" : L"bytes") +
                                 L", room for " + widen(std::to_string(*room)) + L")";
                break;
            }
            if (bytes->size() == 1) {
                result.actions.push_back(input::TypeByte{static_cast<uint8_t>(bytes->front())});
            } else {
                result.actions.push_back(input::TypeCharacter{*bytes});
            }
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
