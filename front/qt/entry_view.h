// A line edit drawn from the entry control the runtime holds, as every Qt
// front end draws one (the window's scenario form and an application's own
// lookup fields): the runtime's text, and only while the entry has the
// focus its selection and cursor, the cursor at the selection's start,
// where the next key acts.
#pragma once

#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <cstdint>

#include "standin/window/host_model.h"

namespace front::qt {

// `eitherEnd`: a selection that already shows the runtime's bytes keeps
// the line edit's cursor at whichever end it is (a selection the person
// extends with Shift keeps its anchor); else the cursor is at its start.
void showEntry(QLineEdit& edit, const standin::Control& control, bool focused, bool eitherEnd = false);

// The text the line edit shows: the runtime's screen text and, while the
// entry has the focus, the blanks typed past it that the cursor stands
// after (the runtime keeps its texts clipped, but the keys act on them).
QString shownEntryText(const standin::Control& control, bool focused);

// The runtime's text position (1-based, a byte) a click at `point` stands
// for, on the entry as the runtime holds it.
int64_t entryPositionAt(QLineEdit& edit, QPoint point, const standin::Control& control);

}  // namespace front::qt
