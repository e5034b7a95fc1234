// The field as an application drives it: values set and cleared from code,
// read-only line edits, record ids for moves that keep the text, windows
// that go while their pick list is open.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

#include "app_window.h"
#include "public_api_test.h"

namespace {

// Records whose keys repeat: a step moves from one to the next with the
// same text.
LookupData people() {
    return LookupData::records({DataField::text("name", 12), DataField::text("town", 10)},
                               {{"Baker", "Bath"}, {"Smith", "Derby"}, {"Smith", "Leeds"}, {"Smith", "York"},
                                {"Taylor", "Hull"}});
}

// The pick list the key opens runs modal inside it: `work` runs once it is open.
void whileListOpen(std::function<void(QWidget& list)> work, bool* opened) {
    *opened = false;
    QTimer::singleShot(0, [work = std::move(work), opened] {
        QWidget* list = QApplication::activeModalWidget();
        if (list == nullptr) return;
        *opened = true;
        work(*list);
    });
}

}  // namespace

// setText and clear, on the field and on its line edit, focused or not:
// the line edit, the runtime and the related field agree, and the next key
// acts on the value set.
void PublicApiTest::valueSetByApplication() {
    AppWindow app(countries(), LookupOptions{}, "alpha2");
    QSignalSpy changed(app.lookup.get(), &LookupField::textChanged);
    app.plain->setFocus();
    QTRY_VERIFY(app.plain->hasFocus());

    struct Case {
        const char* name;
        bool focused;
        bool onLineEdit;
    };
    for (const Case& c : {Case{"field, unfocused", false, false}, Case{"line edit, unfocused", false, true},
                          Case{"field, focused", true, false}, Case{"line edit, focused", true, true}}) {
        if (c.focused) {
            app.field->setFocus();
            QTRY_VERIFY(app.field->hasFocus());
        }
        changed.clear();
        if (c.onLineEdit) {
            app.field->setText(QStringLiteral("germany"));
        } else {
            app.lookup->setText(QStringLiteral("germany"));
        }
        // The record's key as the application wrote it; the record found by it.
        QVERIFY2(app.lookup->text() == QStringLiteral("germany"), c.name);
        QCOMPARE(app.field->text(), QStringLiteral("germany"));
        QCOMPARE(app.related->text(), QStringLiteral("DE"));
        QCOMPARE(app.lookup->currentValue("alpha3").toString(), QStringLiteral("DEU"));
        QVERIFY(app.lookup->currentRecordId() != 0);
        QCOMPARE(changed.size(), 1);
        if (c.focused) {
            QCOMPARE(app.field->cursorPosition(), 7);
            QVERIFY(!app.field->hasSelectedText());
        }
        app.field->setFocus();
        QTRY_VERIFY(app.field->hasFocus());
        QCOMPARE(app.field->text(), QStringLiteral("germany"));
        // Down steps from the record set, not from the one before.
        QTest::keyClick(app.field, Qt::Key_Down);
        QVERIFY2(app.field->text() == QStringLiteral("Ghana"), c.name);
        QCOMPARE(app.related->text(), QStringLiteral("GH"));

        // Cleared: empty it stays, on focus too, and stands on no record.
        if (c.onLineEdit) {
            app.field->clear();
        } else {
            app.lookup->clear();
        }
        QCOMPARE(app.lookup->text(), QString());
        QCOMPARE(app.related->text(), QString());
        QCOMPARE(app.lookup->currentRecordId(), 0);
        QVERIFY(app.lookup->currentRecord().isEmpty());
        app.plain->setFocus();
        QTRY_VERIFY(app.plain->hasFocus());
        app.field->setFocus();
        QTRY_VERIFY(app.field->hasFocus());
        QCOMPARE(app.field->text(), QString());
        typeInto(app.field, "fr");
        QCOMPARE(app.field->text(), QStringLiteral("France"));
        app.plain->setFocus();
        QTRY_VERIFY(app.plain->hasFocus());
    }

    // A value that is no record's key stays as it was set, with no record
    // and no related value (an order loaded from older data).
    app.lookup->setText(QStringLiteral("Atlantis"));
    QCOMPARE(app.field->text(), QStringLiteral("Atlantis"));
    QCOMPARE(app.related->text(), QString());
    QCOMPARE(app.lookup->currentRecordId(), 0);
    app.plain->setFocus();
    app.field->setFocus();
    QTRY_VERIFY(app.field->hasFocus());
    QCOMPARE(app.field->text(), QStringLiteral("Atlantis"));
}

// The window goes while its default pick list is open, each way an
// application closes one; the form's other fields go on working.
void PublicApiTest::windowDeletedWhileListOpen() {
    for (int how = 0; how < 3; ++how) {
        // A window made in code owns its line edit and the field on it.
        auto* window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        auto* edit = new QLineEdit(window);
        layout->addWidget(edit);
        QPointer<LookupField> field = new LookupField(edit, countries(), LookupOptions{}, window);
        QPointer<QWidget> alive = window;
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        typeInto(edit, "ger");
        bool opened = false;
        whileListOpen([&](QWidget&) {
            switch (how) {
                case 0:
                    window->setAttribute(Qt::WA_DeleteOnClose);
                    window->close();
                    break;
                case 1:
                    window->deleteLater();
                    break;
                default:
                    QTimer::singleShot(0, [window] { delete window; });
                    break;
            }
        }, &opened);
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(opened);
        QTRY_VERIFY(alive.isNull());
        QVERIFY(field.isNull());
    }
    AppWindow next(countries(), LookupOptions{}, "alpha2");
    typeInto(next.field, "swe");
    QCOMPARE(next.field->text(), QStringLiteral("Sweden"));
    QCOMPARE(next.related->text(), QStringLiteral("SE"));
}

// A read-only line edit shows the value and lets the cursor move and the
// text be copied, and nothing else; editable again, it takes keys again.
void PublicApiTest::readOnlyLineEdit() {
    AppWindow app(countries(), LookupOptions{}, "alpha2");
    typeInto(app.field, "ger");
    app.field->setReadOnly(true);
    QVERIFY(!app.button->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("fra"));
    bool opened = false;
    whileListOpen([](QWidget& list) { static_cast<QDialog&>(list).reject(); }, &opened);
    typeInto(app.field, "x");
    QTest::keyClick(app.field, Qt::Key_Down);
    QTest::keyClick(app.field, Qt::Key_Up);
    QTest::keyClick(app.field, Qt::Key_Backspace);
    QTest::keyClick(app.field, Qt::Key_Delete);
    QTest::keyClick(app.field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(app.field, Qt::Key_Down, Qt::AltModifier);
    QTest::mouseDClick(app.field, Qt::LeftButton);
    app.button->click();
    QVERIFY(!opened);
    QCOMPARE(app.field->text(), QStringLiteral("Germany"));
    QCOMPARE(app.related->text(), QStringLiteral("DE"));
    QTest::keyClick(app.field, Qt::Key_Home);
    QCOMPARE(app.field->cursorPosition(), 0);
    QTest::keyClick(app.field, Qt::Key_Right);
    QCOMPARE(app.field->cursorPosition(), 1);
    QTest::keyClick(app.field, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Germany"));

    app.field->setReadOnly(false);
    QVERIFY(app.button->isEnabled());
    QTest::keyClick(app.field, Qt::Key_End);
    QTest::keyClick(app.field, Qt::Key_Down);
    QCOMPARE(app.field->text(), QStringLiteral("Ghana"));
}

// Steps over records of one key: the text stays, the record changes, and
// each change is told with the record's id; a pick hands out the same id.
void PublicApiTest::recordIdsOfSameText() {
    AppWindow app(people(), LookupOptions{}, "town");
    QSignalSpy moved(app.lookup.get(), &LookupField::currentRecordChanged);
    QSignalSpy picked(app.lookup.get(), &LookupField::recordPicked);
    typeInto(app.field, "sm");
    QCOMPARE(app.field->text(), QStringLiteral("Smith"));
    QCOMPARE(app.related->text(), QStringLiteral("Derby"));
    QCOMPARE(moved.size(), 1);
    const qint64 first = moved.last().at(0).toLongLong();
    QCOMPARE(app.lookup->currentRecordId(), first);
    QVERIFY(first != 0);
    QTest::keyClick(app.field, Qt::Key_Down);
    QCOMPARE(app.field->text(), QStringLiteral("Smith"));
    QCOMPARE(app.related->text(), QStringLiteral("Leeds"));
    QCOMPARE(moved.size(), 2);
    const qint64 second = moved.last().at(0).toLongLong();
    QVERIFY(second != first && second != 0);
    QCOMPARE(app.lookup->currentValue("town").toString(), QStringLiteral("Leeds"));

    // The application's own list offers the records with their ids; the
    // one chosen is the one the field then stands on.
    qint64 offered = 0;
    app.lookup->setPickList([&](const lookupfield::qt::PickRequest& request) -> std::optional<qint64> {
        const QList<lookupfield::qt::PickRecord> records = request.records(QStringLiteral("Smith"), 3);
        if (records.size() < 3) return std::nullopt;
        offered = records.at(2).id();  // York
        return offered;
    });
    QTest::keyClick(app.field, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(app.related->text(), QStringLiteral("York"));
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.first().at(0).toString(), QStringLiteral("Smith"));
    QCOMPARE(picked.first().at(1).toLongLong(), offered);
    QCOMPARE(app.lookup->currentRecordId(), offered);
    QCOMPARE(moved.last().at(0).toLongLong(), offered);
    QVERIFY(offered != first && offered != second);
}
