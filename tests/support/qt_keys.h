// A character typed into a Qt widget as a keyboard sends it: printable
// ASCII as a key click, anything else as a key press and release that carry
// only the text (as an input method delivers it).
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace tests::support {

inline void typeCharacter(QWidget* target, QChar c) {
    if (c.unicode() < 0x80 && c.isPrint()) {
        QTest::keyClick(target, c.toLatin1());
    } else {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

}  // namespace tests::support
