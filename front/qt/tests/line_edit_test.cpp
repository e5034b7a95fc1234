// LookupLineEdit: a Designer form's line edit promoted to it, its data and
// options set by the form; and one made in code, its properties changed
// while it runs.
#include <QDir>
#include <QSignalSpy>

#include "app_window.h"
#include "public_api_test.h"
#include "ui_promoted_form.h"

#include <lookupfield/qt/LookupLineEdit>

using lookupfield::qt::LookupLineEdit;

void PublicApiTest::lineEditFromDesignerForm() {
    // The form names its database relative to the folder it runs in.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(kExamples));
    QWidget window;
    Ui::PromotedForm ui;
    ui.setupUi(&window);
    ui.language->setRelatedWidget(ui.code);
    QVERIFY2(ui.language->field() != nullptr && ui.language->isValid(), qPrintable(ui.language->errorString()));
    QCOMPARE(ui.language->store(), QStringLiteral("sqlite:languages.db"));
    QVERIFY(ui.language->pickListOnMiss());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ui.language->setFocus();
    QTRY_VERIFY(ui.language->hasFocus());
    QSignalSpy record(ui.language, &LookupLineEdit::currentRecordChanged);
    typeInto(ui.language, "dani");
    QCOMPARE(ui.language->text(), QStringLiteral("Danish"));
    QCOMPARE(ui.code->text(), QStringLiteral("dan"));
    QCOMPARE(ui.language->relatedText(), QStringLiteral("dan"));
    QVERIFY(!record.isEmpty());
    QCOMPARE(record.last().at(0).toLongLong(), ui.language->currentRecordId());
    // The line edit's own setText goes through the field.
    ui.language->setText(QStringLiteral("Swedish"));
    QCOMPARE(ui.code->text(), QStringLiteral("swe"));
    QVERIFY(QDir::setCurrent(before));
}

void PublicApiTest::lineEditInCode() {
    AppWindow app(countries(), LookupOptions{}, {});
    auto* edit = new LookupLineEdit(&app.window);
    app.window.layout()->addWidget(edit);
    QLabel code;
    QCOMPARE(edit->field(), nullptr);
    QVERIFY(!edit->errorString().isEmpty());
    edit->setData(countries());
    edit->setRelatedField(QStringLiteral("alpha2"));
    edit->setRelatedWidget(&code);
    edit->setStrict(false);
    QVERIFY(edit->field() != nullptr && edit->isValid());
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    typeInto(edit, "xyz");
    QCOMPARE(edit->text(), QStringLiteral("xyz"));  // free
    edit->clear();
    edit->setStrict(true);
    typeInto(edit, "swe");
    QCOMPARE(edit->text(), QStringLiteral("Sweden"));
    QCOMPARE(code.text(), QStringLiteral("SE"));
    // Another key: the field is made again, the text kept as far as the
    // new key's field holds it (three characters).
    QVERIFY(edit->setProperty("key", QStringLiteral("alpha3")));
    QCOMPARE(edit->field()->key(), QStringLiteral("alpha3"));
    QCOMPARE(edit->text(), QStringLiteral("Swe"));
    edit->clear();
    typeInto(edit, "sw");
    QCOMPARE(edit->text(), QStringLiteral("SWE"));
    // A store that cannot be opened: not valid, and says why.
    QSignalSpy valid(edit, &LookupLineEdit::validChanged);
    edit->setStore(QStringLiteral("sqlite:/nonexistent/folder/none.db"));
    edit->setTable(QStringLiteral("none"));
    QCOMPARE(edit->field() != nullptr && edit->isValid(), false);
    QVERIFY(!edit->errorString().isEmpty());
    QVERIFY(!valid.isEmpty());
}
