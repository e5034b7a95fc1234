/*
 * Translates one input into form actions without touching the host, which it only reads to learn
 * where the focus is. The caller performs the actions in their order. A refusal comes with no
 * actions, and a result with neither means that the input does nothing here, such as a click that
 * hits no control.
 */
#include "sim/demo/form_input.h"

#include <cstdio>

#include "sim/windows1252.h"

namespace sim::demo {
namespace {

std::wstring codePoint(char32_t c) {
    wchar_t text[16];
    std::swprintf(text, 16, L"U+%04X", static_cast<unsigned>(c));
    return text;
}

bool buttonHasFocus(const standin::Host& host) {
    // The focus is 0 when no control has it, so the lookup can come back empty and is checked
    // before the kind is read.
    auto found = host.controls().find(host.focus());
    return found != host.controls().end() && found->second.kind == standin::ControlKind::Button;
}

}  // namespace

FormInput formInputFor(const Input& input, const standin::Host& host, const FormLayout& layout,
                       const std::map<int16_t, int64_t>& scroll) {
    FormInput result;
    switch (input.kind) {
        case InputKind::Character: {
            std::optional<uint8_t> byte = windows1252Byte(input.character);
            if (!byte) {
                result.refusal = L"Refused: " + codePoint(input.character) + L" " +
                                 std::wstring(1, static_cast<wchar_t>(input.character)) +
                                 L" has no Windows-1252 character";
                break;
            }
            result.actions.push_back(action::TypeByte{*byte});
            break;
        }
        case InputKind::Key:
            result.actions.push_back(action::PressKey{input.key});
            break;
        case InputKind::Enter:
            // A focused button is accepted with its key, Space; an entry has
            // no use for Enter.
            if (buttonHasFocus(host)) result.actions.push_back(action::PressKey{standin::NamedKey::Space});
            break;
        case InputKind::Click:
        case InputKind::DoubleClick: {
            std::optional<Hit> hit = hitTest(layout, input.row, input.column, scroll);
            if (!hit) break;
            // Outside an entry the hit is on a button, and a double click accepts it once, like a
            // single one.
            if (!hit->entry) {
                result.actions.push_back(action::Accept{hit->control});
                break;
            }
            // A click action carries a position but no control, so the focus has to be moved
            // first. With the focus on 2, a click in entry 3 gives Focus{3} and then Click; with
            // it already on 3, Click alone.
            if (host.focus() != hit->control) result.actions.push_back(action::Focus{hit->control});
            result.clickedEntry = hit->control;
            result.actions.push_back(action::Click{hit->position, input.kind == InputKind::DoubleClick});
            break;
        }
        default:
            break;
    }
    return result;
}

}  // namespace sim::demo
