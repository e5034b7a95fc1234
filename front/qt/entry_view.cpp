#include "front/qt/entry_view.h"

#include <algorithm>

#include "front/qt/host_text.h"
#include "standin/window/visible_selection.h"

namespace gui {

namespace {

// Blanks typed after the text: the runtime keeps its text clipped, and a
// cursor past its end stands after blanks the person typed there (as many
// as the variable has room for), where the next key acts.
int64_t typedBlanksOf(const standin::Control& control) {
    const auto n = static_cast<int64_t>(control.screen.size());
    if (control.selStart <= n + 1 || control.variable == nullptr ||
        control.variable->type != standin::ValueType::String) {
        return 0;
    }
    const int64_t room = static_cast<int64_t>(control.variable->bytes.size()) - n;
    return std::max<int64_t>(0, std::min(control.selStart - 1 - n, room));
}

}  // namespace

void showEntry(QLineEdit& edit, const standin::Control& control, bool focused, bool eitherEnd) {
    // A focused entry shows the blanks typed after its text, so that the
    // cursor stands where the runtime's does; without focus they are gone.
    const int64_t blanks = focused ? typedBlanksOf(control) : 0;
    QString text = shownText(control.screen);
    if (blanks > 0) text += QString(static_cast<qsizetype>(blanks), QLatin1Char(' '));
    if (edit.text() != text) edit.setText(text);
    // Each call below costs the toolkit a round of signals and input-method
    // queries even when it changes nothing, so what already shows is left
    // alone. (The line edit never holds composed text of its own: the
    // adapter takes every input-method event, so skipping a call skips no
    // commit of one.)
    if (!focused) {
        if (edit.hasSelectedText()) edit.deselect();
        if (edit.cursorPosition() != 0) edit.setCursorPosition(0);
        return;
    }
    const standin::VisibleSelection visible = standin::visibleSelection(control);
    const int cursor = blanks > 0 ? static_cast<int>(text.size()) : static_cast<int>(visible.cursor - 1);
    if (blanks == 0 && visible.any()) {
        // Selected backwards, so the cursor stands at its start.
        const int length = static_cast<int>(visible.length());
        const bool shown = edit.selectionStart() == cursor && edit.selectionLength() == length &&
                           (eitherEnd || edit.cursorPosition() == cursor);
        if (!shown) edit.setSelection(cursor + length, -length);
    } else {
        if (edit.hasSelectedText()) edit.deselect();
        if (edit.cursorPosition() != cursor) edit.setCursorPosition(cursor);
    }
}

int64_t entryPositionAt(QLineEdit& edit, QPoint point) { return edit.cursorPositionAt(point) + 1; }

}  // namespace gui
