/*
 * Turns one terminal input into a form input by its kind: characters, named keys and Enter carry
 * over without the layout, while clicks go through hitTest, which needs the layout and the scroll
 * offsets.
 */
#include "front/terminal/user_input.h"

namespace front::terminal {

std::optional<engine::UserInput> userInputFor(const Input& input, const FormLayout& layout,
                                          const std::map<int16_t, int64_t>& scroll) {
    switch (input.kind) {
        case InputKind::Character: return engine::UserInput::typed(input.character);
        case InputKind::Key: return engine::UserInput::named(input.key);
        case InputKind::Enter: return engine::UserInput::enter();
        case InputKind::Click:
        case InputKind::DoubleClick: {
            std::optional<Hit> hit = hitTest(layout, input.row, input.column, scroll);
            if (!hit) return std::nullopt;
            // Buttons take no cell position and no double-click mark, so a double click on one
            // counts as a plain click.
            if (!hit->entry) return engine::UserInput::clickOnButton(hit->control);
            return engine::UserInput::clickInEntry(hit->control, hit->position,
                                               input.kind == InputKind::DoubleClick);
        }
        default: return std::nullopt;
    }
}

}  // namespace front::terminal
