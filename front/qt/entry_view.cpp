/*
 * Copies the runtime's entry into a line edit and turns clicks back into runtime positions,
 * shifting between the runtime's 1-based and Qt's 0-based counting.
 */
#include "front/qt/entry_view.h"

#include "front/qt/host_text.h"
#include "standin/window/visible_selection.h"

namespace gui {

void showEntry(QLineEdit& edit, const standin::Control& control, bool focused) {
    const QString text = shownText(control.screen);
    // Setting the text moves Qt's cursor and drops its undo history, so equal text is left alone.
    if (edit.text() != text) edit.setText(text);
    if (!focused) {
        edit.deselect();
        edit.setCursorPosition(0);
        return;
    }
    const standin::VisibleSelection visible = standin::visibleSelection(control);
    const int cursor = static_cast<int>(visible.cursor - 1);
    if (visible.any()) {
        // Selected backwards, so the cursor stands at its start.
        const int length = static_cast<int>(visible.length());
        // With the runtime's cursor at 3 and four characters selected, this selects from 6 back to
        // 2.
        edit.setSelection(cursor + length, -length);
    } else {
        edit.deselect();
        edit.setCursorPosition(cursor);
    }
}

int64_t entryPositionAt(QLineEdit& edit, QPoint point) { return edit.cursorPositionAt(point) + 1; }

}  // namespace gui
