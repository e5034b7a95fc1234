/*
 * Sorts terminal inputs into those that mean something to the form and those that do not. Clicks
 * first go through hitTest: a button needs only its number, an entry also the text position and
 * whether the click was double. Inputs such as Escape or paging give nothing.
 */
#include "front/terminal/user_input.h"

namespace sim::demo {

std::optional<ui::UserInput> userInputFor(const Input& input, const FormLayout& layout,
                                          const std::map<int16_t, int64_t>& scroll) {
    switch (input.kind) {
        case InputKind::Character: return ui::UserInput::typed(input.character);
        case InputKind::Key: return ui::UserInput::named(input.key);
        case InputKind::Enter: return ui::UserInput::enter();
        case InputKind::Click:
        case InputKind::DoubleClick: {
            std::optional<Hit> hit = hitTest(layout, input.row, input.column, scroll);
            if (!hit) return std::nullopt;
            if (!hit->entry) return ui::UserInput::clickOnButton(hit->control);
            return ui::UserInput::clickInEntry(hit->control, hit->position,
                                               input.kind == InputKind::DoubleClick);
        }
        default: return std::nullopt;
    }
}

}  // namespace sim::demo
