// A process that makes its application object twice (a test harness, a
// plug-in host): the fields made under the second work as under the first.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

#include <lookupfield/qt/LookupField>
#include "tests/support/qt_keys.h"

using lookupfield::qt::LookupData;
using lookupfield::qt::LookupField;

namespace {

// Types "ge" into a field over three countries in a window of its own and
// tells what the line edit then shows.
QString typedInAField() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    LookupField field(edit, LookupData::strings({"France", "Germany", "Ghana"}));
    if (!field.isValid()) return field.errorString();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return QStringLiteral("the window was not shown");
    edit->setFocus();
    QApplication::processEvents();
    for (QChar c : QStringLiteral("ge")) tests::support::typeCharacter(edit, c);
    other->setFocus();  // the focus moves, through the watcher of the day
    QApplication::processEvents();
    edit->setFocus();
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_Down);
    return edit->text();
}

}  // namespace

int main(int argc, char** argv) {
    for (int round = 1; round <= 2; ++round) {
        auto app = std::make_unique<QApplication>(argc, argv);
        const QString shown = typedInAField();
        if (shown != QStringLiteral("Ghana")) {
            std::fprintf(stderr, "application %d: the field shows \"%s\", not Ghana\n", round, qPrintable(shown));
            return 1;
        }
    }
    return 0;
}
