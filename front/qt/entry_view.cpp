#include "front/qt/entry_view.h"

#include "front/qt/host_text.h"
#include "standin/window/visible_selection.h"

namespace front::qt {

QString shownEntryText(const standin::Control& control, bool focused) {
    QString text = shownText(control.screen);
    if (focused) {
        const size_t padding = standin::visibleSelection(control).padding;
        if (padding > 0) text.append(QString(static_cast<qsizetype>(padding), QLatin1Char(' ')));
    }
    return text;
}

void showEntry(QLineEdit& edit, const standin::Control& control, bool focused, bool eitherEnd) {
    const QString text = shownEntryText(control, focused);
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
    // The runtime's positions are bytes, the line edit's code units.
    const engine::HostPositions positions = shownTextAndPositions(control.screen).positions;
    const standin::VisibleSelection visible = standin::visibleSelection(control);
    const int cursor = static_cast<int>(positions.unitsBefore(visible.index()));
    if (visible.any()) {
        // Selected backwards, so the cursor stands at its start.
        const int length = static_cast<int>(positions.unitsThrough(static_cast<size_t>(visible.last - 1))) - cursor;
        const bool shown = edit.selectionStart() == cursor && edit.selectionLength() == length &&
                           (eitherEnd || edit.cursorPosition() == cursor);
        if (!shown) edit.setSelection(cursor + length, -length);
    } else {
        if (edit.hasSelectedText()) edit.deselect();
        if (edit.cursorPosition() != cursor) edit.setCursorPosition(cursor);
    }
}

int64_t entryPositionAt(QLineEdit& edit, QPoint point, const standin::Control& control) {
    const engine::HostPositions positions = shownTextAndPositions(control.screen).positions;
    return static_cast<int64_t>(positions.byteAt(static_cast<size_t>(edit.cursorPositionAt(point)))) + 1;
}

}  // namespace front::qt
