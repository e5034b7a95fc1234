// order-entry CUSTOMERS_DB EXAMPLES_FOLDER [--load CUSTOMER|COUNTRY|LANGUAGE|QUANTITY]
//             [--print | --type TEXT] [--screenshot OUT.png]
//
// Opens the form, with the order --load names when given (as a saved order
// is opened for changing); OK prints the order and exits 0, Cancel exits 1.
// --print prints the order as loaded and exits.
// --type types TEXT into the customer field as a person would, prints what
// the field then holds and exits; --screenshot writes the form, as the
// typing left it, to a picture (both for the build's tests and pictures;
// with QT_QPA_PLATFORM=offscreen they need no display).
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <string>

#include "order_form.h"

namespace {

constexpr const char* kHelp =
    "An order-entry form whose customer, country and language fields are lookup\n"
    "fields (lookupfield::qt): OK prints the order, Cancel leaves it.\n"
    "\n"
    "Usage: order-entry [QT OPTIONS] CUSTOMERS_DB EXAMPLES_FOLDER [--type TEXT]\n"
    "                   [--screenshot OUT.png]\n"
    "\n"
    "Arguments:\n"
    "  CUSTOMERS_DB          The customers table made by lookup-sim import (the\n"
    "                        build makes build/examples/customers.db)\n"
    "  EXAMPLES_FOLDER       The folder of countries.csv and languages.csv (examples/\n"
    "                        of the source tree)\n"
    "\n"
    "Options:\n"
    "  -h, --help            Print this help message and exit\n"
    "  --version             Print the version of lookupfield it was built with\n"
    "  --type TEXT           Type TEXT into the customer field, print what the form\n"
    "                        then holds and exit\n"
    "  --screenshot OUT.png  After the typing, write the form to a picture and exit\n"
    "\n"
    "With QT_QPA_PLATFORM=offscreen, --type and --screenshot need no display.\n"
    "Exit status: 0 after OK (or --type), 1 after Cancel, 2 on an error.\n";

void typeInto(QWidget* target, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Help and version need no display: answered before the toolkit starts.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (word == "--version") {
            std::printf("order-entry (lookupfield %s)\n", ORDER_ENTRY_LOOKUPFIELD_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    QString typed;
    QString screenshot;
    QString order;
    for (const QString& option : {QStringLiteral("--type"), QStringLiteral("--screenshot"), QStringLiteral("--load")}) {
        const qsizetype at = args.indexOf(option);
        if (at < 0 || at + 1 >= args.size()) continue;
        QString& value = option == QStringLiteral("--type") ? typed : option == QStringLiteral("--load") ? order : screenshot;
        value = args.at(at + 1);
        args.remove(at, 2);
    }
    const bool print = args.removeAll(QStringLiteral("--print")) > 0;
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: order-entry CUSTOMERS_DB EXAMPLES_FOLDER [--load C|C|L|Q] [--print | --type TEXT] [--screenshot OUT.png]\n");
        return 2;
    }
    OrderForm form(args.at(0), args.at(1));
    if (!form.problems().isEmpty()) {
        std::fprintf(stderr, "order-entry: %s", qPrintable(form.problems()));
        return 2;
    }
    if (!order.isEmpty()) {
        const QStringList parts = order.split(QLatin1Char('|'));
        form.load(parts.value(0), parts.value(1), parts.value(2), parts.value(3, QStringLiteral("1")).toInt());
    }
    form.show();
    if (print && typed.isEmpty()) {
        // The order as loaded, without waiting for OK.
        std::printf("%s\n", qPrintable(form.summary()));
        return 0;
    }
    if (typed.isEmpty() && screenshot.isEmpty()) {
        if (form.exec() != QDialog::Accepted) return 1;
        std::printf("%s\n", qPrintable(form.summary()));
        return 0;
    }
    form.activateWindow();
    form.customerEdit()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    typeInto(form.customerEdit(), typed);
    QApplication::processEvents();
    std::printf("%s\nselected=%s\n", qPrintable(form.summary()), qPrintable(form.customerEdit()->selectedText()));
    if (!screenshot.isEmpty() && !form.grab().save(screenshot)) {
        std::fprintf(stderr, "order-entry: cannot write %s\n", qPrintable(screenshot));
        return 2;
    }
    return 0;
}
