// What the person types stays what they typed: a key that is a shorter key,
// a blank and more; a free field's text that begins no record; a refused
// key on a strict field; a list cancelled after a search that read nothing.
// The line edit shows the blanks typed at the end, its cursor after them.
#include <QSignalSpy>

#include "app_window.h"
#include "public_api_test.h"

namespace {

LookupData cities(bool withAll) {
    QList<QStringList> rows = {{"New Orleans", "NO"}};
    if (withAll) rows = {{"New", "NW"}, {"New Orleans", "NO"}, {"New York", "NY"}};
    return LookupData::records({DataField::text("city", 16), DataField::text("code", 2)}, rows);
}

LookupOptions freeField() {
    LookupOptions options;
    options.setStrict(false);
    return options;
}

// Every text the field handed out: in its signals and its getters.
struct HandedOut {
    QSignalSpy text;
    QSignalSpy related;
    QSignalSpy missed;
    explicit HandedOut(LookupField* field)
        : text(field, &LookupField::textChanged),
          related(field, &LookupField::relatedChanged),
          missed(field, &LookupField::missed) {}
    QStringList all(LookupField& field) const {
        QStringList texts{field.text(), field.relatedText()};
        for (const QSignalSpy* spy : {&text, &related, &missed}) {
            for (const QList<QVariant>& call : *spy) texts << call.at(0).toString();
        }
        for (const QVariant& value : field.currentRecord()) texts << value.toString();
        return texts;
    }
};

}  // namespace

void PublicApiTest::typedBlankThenMore_data() {
    QTest::addColumn<bool>("strict");
    QTest::addColumn<bool>("related");
    QTest::newRow("strict, related field") << true << true;
    QTest::newRow("strict, no related field") << true << false;
    QTest::newRow("free, related field") << false << true;
    QTest::newRow("free, no related field") << false << false;
}

// `new y` over New, New Orleans and New York reaches New York; the blank
// shows while it is the last thing typed, the cursor after it.
void PublicApiTest::typedBlankThenMore() {
    QFETCH(bool, strict);
    QFETCH(bool, related);
    AppWindow app(cities(true), strict ? LookupOptions{} : freeField(), related ? "code" : "");
    typeInto(app.field, "new");
    QCOMPARE(app.field->text(), QStringLiteral("New"));
    typeInto(app.field, " ");
    QCOMPARE(app.field->text(), QStringLiteral("New "));
    QCOMPARE(app.field->cursorPosition(), 4);
    QVERIFY(!app.field->hasSelectedText());
    QCOMPARE(app.lookup->text(), QStringLiteral("New"));
    typeInto(app.field, "y");
    QCOMPARE(app.field->text(), QStringLiteral("New York"));
    QCOMPARE(app.field->selectedText(), QStringLiteral("ork"));
    QCOMPARE(app.field->cursorPosition(), 5);
    if (related) QCOMPARE(app.related->text(), QStringLiteral("NY"));
    QCOMPARE(app.lookup->currentValue("code").toString(), QStringLiteral("NY"));
    // The line edit's cursor is the runtime's throughout: after the blank
    // (checked above) and at the completed tail's start here.
    QCOMPARE(app.lookup->text(), QStringLiteral("New York"));
}

// A free field keeps any text: a blank and a letter no record has after it,
// letters no key begins with, a miss after a completion.
void PublicApiTest::freeFieldKeepsText_data() {
    QTest::addColumn<bool>("countriesData");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("blank and more, one record") << false << "new y" << "New y";
    QTest::newRow("x") << true << "x" << "x";
    QTest::newRow("xyz") << true << "xyz" << "xyz";
    QTest::newRow("Germx") << true << "Germx" << "Germx";
    QTest::newRow("two words") << true << "a b c" << "A b c";
}

void PublicApiTest::freeFieldKeepsText() {
    QFETCH(bool, countriesData);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    AppWindow app(countriesData ? countries() : cities(false), freeField(), countriesData ? "alpha2" : "code");
    HandedOut handed(app.lookup.get());
    typeInto(app.field, typed);
    QCOMPARE(app.field->text(), kept);
    QCOMPARE(app.lookup->text(), kept);
    QCOMPARE(app.related->text(), QString());
    QCOMPARE(app.lookup->currentRecordId(), 0);
    // The text survives the focus leaving, into the application's data.
    QTest::keyClick(app.field, Qt::Key_Tab);
    QTRY_VERIFY(!app.field->hasFocus());
    QCOMPARE(app.field->text(), kept);
    QCOMPARE(app.lookup->text(), kept);
    QVERIFY(handed.missed.isEmpty());
}

// A strict field that refuses a key stays on the record the text before it
// completes to, with that record's related value.
void PublicApiTest::refusedKeyKeepsRecord() {
    const LookupData customers = LookupData::records(
        {DataField::text("name", 20), DataField::text("code", 8)},
        {{"Müller, Ahmet", "C0004089"}, {"Müller, Björn", "C0004090"}, {"Nagy, Ahmet", "C0004951"}});
    AppWindow app(customers, LookupOptions{}, "code");
    QSignalSpy missed(app.lookup.get(), &LookupField::missed);
    typeInto(app.field, QStringLiteral("mül"));
    QCOMPARE(app.field->text(), QStringLiteral("Müller, Ahmet"));
    QCOMPARE(app.related->text(), QStringLiteral("C0004089"));
    typeInto(app.field, QStringLiteral("q"));
    QCOMPARE(missed.size(), 1);
    QCOMPARE(app.field->text(), QStringLiteral("Müller, Ahmet"));
    QCOMPARE(app.field->selectedText(), QStringLiteral("ler, Ahmet"));
    QCOMPARE(app.related->text(), QStringLiteral("C0004089"));
    QCOMPARE(app.lookup->currentValue("code").toString(), QStringLiteral("C0004089"));
    QVERIFY(app.lookup->currentRecordId() != 0);
}

// Open-on-miss after a read that found nothing, the list cancelled: the
// entry shows what was typed, and no chr(0) (nor its picture) is ever
// handed out.
void PublicApiTest::noNulHandedOut() {
    LookupOptions options;
    options.setPickListOnMiss(true);
    AppWindow app(countries(), options, "alpha2");
    app.lookup->setPickList([](const lookupfield::qt::PickRequest&) { return std::nullopt; });
    HandedOut handed(app.lookup.get());
    typeInto(app.field, "zzz");
    QTest::keyClick(app.field, Qt::Key_Tab);
    QTRY_VERIFY(!app.field->hasFocus());
    QStringList texts = handed.all(*app.lookup);
    texts << app.field->text();
    for (const QString& text : texts) {
        QVERIFY2(!text.contains(QChar(0)) && !text.contains(QChar(0x2400)), qPrintable(text));
    }
    QVERIFY(!app.field->text().isEmpty());
}
