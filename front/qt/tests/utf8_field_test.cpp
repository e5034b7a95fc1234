// The Qt field in UTF-8, the character set an application gets: names in
// their own scripts typed as a keyboard sends them (a character a key),
// completed, stepped back over whole characters, clicked between characters
// (code units on the line edit's side, bytes on the runtime's), and a
// character the variable cannot hold refused and said. Its own process:
// the character set is the process's.
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include "app_window.h"
#include "standin/values/charset.h"
#include "standin/window/host_model.h"

using CharacterSet = lookupfield::qt::LookupField::CharacterSet;

namespace {

QList<DataField> cityFields(int width) { return {DataField::text("name", width), DataField::text("country", 2)}; }

LookupData cities() {
    return LookupData::records(cityFields(32), {
        {"Łomża", "PL"}, {"Łódź", "PL"}, {"Kraków", "PL"}, {"Plzeň", "CZ"}, {"İstanbul", "TR"},
        {"Isparta", "TR"}, {"Σπάρτη", "GR"}, {"Москва", "RU"}, {"北京", "CN"}, {"\U00010400bc", "DS"},
    });
}

// A key event with the whole text, as a keyboard sends a character beyond
// the Basic Multilingual Plane (two code units, one key).
void typeWhole(QWidget* target, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// The runtime's selection of the field's entry, as `show sel` prints it.
QString runtimeSelection(const LookupField& field) {
    for (const auto& [number, control] : standin::host().controls()) {
        if (control.kind == standin::ControlKind::Entry && control.screen == field.text().toStdString()) {
            return QStringLiteral("%1 %2").arg(control.selStart).arg(control.selEnd);
        }
    }
    return QStringLiteral("no entry shows %1").arg(field.text());
}

}  // namespace

class Utf8FieldTest : public QObject {
    Q_OBJECT

  private slots:
    void utf8UnlessTheApplicationSaysOtherwise() {
        QCOMPARE(lookupfield::qt::LookupField::characterSet(), CharacterSet::Utf8);
        AppWindow app(cities(), LookupOptions{}, "country");
        QVERIFY2(app.lookup->isValid(), qPrintable(app.lookup->errorString()));
        QCOMPARE(standin::processCharset(), standin::Charset::Utf8);
        // Chosen before the first field opens its records, never after.
        QVERIFY(!lookupfield::qt::LookupField::setCharacterSet(CharacterSet::Windows1252));
        QVERIFY(lookupfield::qt::LookupField::setCharacterSet(CharacterSet::Utf8));
        QCOMPARE(lookupfield::qt::LookupField::characterSet(), CharacterSet::Utf8);
    }

    // A table made in Windows-1252 is not read with a wrong order: the
    // field is not valid, and says which import makes the table again.
    void aTableOfTheOtherSetIsRefusedNamingTheImport() {
        AppWindow app(languages(), LookupOptions{}, {});
        QVERIFY(!app.lookup->isValid());
        QVERIFY2(app.lookup->errorString().contains(QStringLiteral("made in windows-1252")), qPrintable(app.lookup->errorString()));
        QVERIFY2(app.lookup->errorString().contains(QStringLiteral("lookup-sim import --charset utf-8")),
                 qPrintable(app.lookup->errorString()));
    }

    void typesAndCompletesNamesInTheirOwnScripts() {
        AppWindow app(cities(), LookupOptions{}, "country");
        QSignalSpy refused(app.lookup.get(), &LookupField::inputRefused);
        // ł and ó: two keys, two bytes each; ŁÓ begins only Łódź.
        typeInto(app.field, QStringLiteral("łó"));
        QCOMPARE(app.field->text(), QStringLiteral("Łódź"));
        QCOMPARE(app.field->selectedText(), QStringLiteral("dź"));
        QCOMPARE(app.field->cursorPosition(), 2);
        QCOMPARE(runtimeSelection(*app.lookup), QStringLiteral("5 7"));
        QCOMPARE(app.related->text(), QStringLiteral("PL"));
        QCOMPARE(app.lookup->text(), QStringLiteral("Łódź"));
        QVERIFY(refused.isEmpty());

        // Backspace after the completion goes back over the whole ó: Łomża,
        // all but Ł selected.
        QTest::keyClick(app.field, Qt::Key_Backspace);
        QCOMPARE(app.field->text(), QStringLiteral("Łomża"));
        QCOMPARE(app.field->selectedText(), QStringLiteral("omża"));
        QCOMPARE(runtimeSelection(*app.lookup), QStringLiteral("3 7"));
        // Left moves over whole characters: from the end past a and ż.
        QTest::keyClick(app.field, Qt::Key_End);
        QTest::keyClick(app.field, Qt::Key_Left);
        QTest::keyClick(app.field, Qt::Key_Left);
        QCOMPARE(app.field->cursorPosition(), 3);
        QVERIFY(!app.field->hasSelectedText());
        QCOMPARE(runtimeSelection(*app.lookup), QStringLiteral("5 4"));

        // Shift with the arrows selects whole characters, the runtime's
        // selection in bytes; a cut takes those characters.
        QTest::keyClick(app.field, Qt::Key_End);
        QTest::keyClick(app.field, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(app.field, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(app.field->selectedText(), QStringLiteral("ża"));
        QCOMPARE(runtimeSelection(*app.lookup), QStringLiteral("5 7"));
        QTest::keyClick(app.field, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ża"));

        // Capitals as typed find the same.
        app.lookup->clear();
        typeInto(app.field, QStringLiteral("Łó"));
        QCOMPARE(app.field->text(), QStringLiteral("Łódź"));
        QCOMPARE(app.field->selectedText(), QStringLiteral("dź"));

        // Greek σ is Σ; Chinese has no case, three bytes a character.
        app.lookup->clear();
        typeInto(app.field, QStringLiteral("σ"));
        QCOMPARE(app.field->text(), QStringLiteral("Σπάρτη"));
        QCOMPARE(app.related->text(), QStringLiteral("GR"));
        app.lookup->clear();
        typeInto(app.field, QStringLiteral("北"));
        QCOMPARE(app.field->text(), QStringLiteral("北京"));
        QCOMPARE(app.field->selectedText(), QStringLiteral("京"));
        QCOMPARE(runtimeSelection(*app.lookup), QStringLiteral("4 6"));
        QVERIFY(refused.isEmpty());
    }

    // A character of two code units is one key of four bytes; the line
    // edit's positions count code units, the runtime's bytes.
    void aCharacterBeyondThePlaneAndClicksBetweenCharacters() {
        AppWindow app(cities(), LookupOptions{}, "country");
        typeWhole(app.field, QStringLiteral("\U00010428"));  // the small letter of 𐐀
        QCOMPARE(app.field->text(), QStringLiteral("\U00010400bc"));
        QCOMPARE(app.field->cursorPosition(), 2);
        QCOMPARE(app.field->selectedText(), QStringLiteral("bc"));
        QCOMPARE(runtimeSelection(*app.lookup), QStringLiteral("5 6"));

        app.lookup->setText(QStringLiteral("Kraków"));
        // A click before w: code unit 5, byte 7.
        const int y = app.field->height() / 2;
        int x = 0;
        while (x < app.field->width() && app.field->cursorPositionAt(QPoint(x, y)) < 5) ++x;
        QTest::mouseClick(app.field, Qt::LeftButton, Qt::NoModifier, QPoint(x + 1, y));
        QCOMPARE(app.field->cursorPosition(), 5);
        QCOMPARE(runtimeSelection(*app.lookup).section(' ', 0, 0), QStringLiteral("7"));
    }

    // What the variable cannot hold is refused and said: a character that
    // does not fit.
    void aCharacterThatDoesNotFitIsRefused() {
        AppWindow app(LookupData::records(cityFields(3), {{"ła", "PL"}, {"łb", "PL"}}), LookupOptions{}, "country");
        QSignalSpy refused(app.lookup.get(), &LookupField::inputRefused);
        typeInto(app.field, QStringLiteral("ł"));
        QCOMPARE(app.field->text(), QStringLiteral("ła"));
        // ó replaces the selected a: two bytes where one is free.
        typeInto(app.field, QStringLiteral("ó"));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().at(0).toString(), QStringLiteral("Refused: U+00F3 ó does not fit (2 bytes, room for 1)"));
        QCOMPARE(app.field->text(), QStringLiteral("ła"));
        QCOMPARE(app.field->selectedText(), QStringLiteral("a"));
        // b fits and completes.
        typeInto(app.field, QStringLiteral("b"));
        QCOMPARE(app.field->text(), QStringLiteral("łb"));
        QCOMPARE(refused.size(), 1);
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Utf8FieldTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "utf8_field_test.moc"
