// Lookup fields on an application's own widgets, typed into with the
// toolkit's own events: every entry ends as `lookup-sim run` leaves it for
// the same keys (text, selection, related field, the library's state), in
// one window or two, on a Designer form, with the default pick list and an
// application's own, as fields come and go while their windows live.
#include "lookup_field_test.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lookupfield/qt/lookup_field.h"
#include "front/qt/entry_view.h"
#include "front/qt/host_text.h"
#include "front/qt/pick_list_dialog.h"
#include "engine/text_quoting.h"
#include "standin/values/windows1252.h"
#include "standin/values/charset.h"
#include "standin/values/windows1252.h"
#include "standin/window/host_model.h"
#include "standin/window/visible_selection.h"
#include "tests/support/qt_keys.h"
#include "ui_order_form.h"
#include "app_window.h"

#if defined(LOOKUPFIELD_QT_TEST_ACCESSIBILITY)
// Qt's accessibility is on only while a platform has a screen reader to
// talk to; the test switches it on itself, through the platform's own
// switch, so that the events reach the update handler offscreen.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#endif
using lookupfield::qt::DataField;
using lookupfield::qt::LookupData;
using lookupfield::qt::LookupField;
using lookupfield::qt::LookupOptions;

namespace {

// One step of a person's in the field; returns the scenario lines that
// stand for it.
using Step = std::function<std::string(QLineEdit&)>;

Step typed(const QString& text) {
    return [text](QLineEdit& edit) {
        typeInto(&edit, text);
        std::string bytes;
        for (char32_t c : text.toUcs4()) {
            if (std::optional<uint8_t> byte = standin::windows1252Byte(c)) bytes += static_cast<char>(*byte);
        }
        return "type " + engine::quoteText(bytes) + "\n";
    };
}

Step key(Qt::Key qtKey, const char* name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [=](QLineEdit& edit) {
        QTest::keyClick(&edit, qtKey, modifiers);
        return std::string("press ") + name + "\n";
    };
}

std::string quoted(const std::string& bytes) { return engine::quoteText(std::string(standin::clipped(bytes))); }

// The lines `show text`, `show sel`, `show var related` and `show state`
// print, made from what the field and its widgets hold. The widgets must
// show what the runtime holds; a disagreement is returned as a line too.
std::string shownLines(AppWindow& app, int16_t entry) {
    const standin::Control& control = *standin::host().control(entry);
    std::string lines = "text " + std::to_string(entry) + " " + quoted(control.screen) + "\n";
    lines += "sel " + std::to_string(entry) + " " + std::to_string(control.selStart) + " " +
             std::to_string(control.selEnd) + "\n";
    lines += "var related " + quoted(standin::utf8ToWindows1252(app.related->text().toStdString()).value_or("?")) + "\n";
    lines += app.lookup->libraryState().toStdString() + "\n";
    if (app.field->text() != front::qt::shownEntryText(control, app.field->hasFocus())) lines += "WIDGET TEXT DIFFERS\n";
    const standin::VisibleSelection visible = standin::visibleSelection(control);
    const int selected = app.field->hasSelectedText() ? static_cast<int>(app.field->selectedText().size()) : 0;
    if (app.field->cursorPosition() != visible.cursor - 1 || selected != static_cast<int>(visible.length())) {
        lines += "WIDGET SELECTION DIFFERS\n";
    }
    return lines;
}

std::vector<std::string> linesOf(const QString& text) {
    std::vector<std::string> lines;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) lines.push_back(line.toStdString());
    return lines;
}

}  // namespace

void LookupFieldTest::initTestCase() {
    QVERIFY(folder_.isValid());
    // Compared with `lookup-sim run` on the example form, whose data is in
    // Windows-1252 (the fields in UTF-8 have a test of their own).
    QVERIFY(LookupField::setCharacterSet(LookupField::CharacterSet::Windows1252));
}

// Three forms: strict with the pick list on a miss over SQLite; free over a
// CSV file in memory; strict over a key that keeps letter case.
void LookupFieldTest::sameAsRun_data() {
    QTest::addColumn<int>("form");
    // The free form first: the library keeps a sound once set, and a
    // fresh `run` has none.
    QTest::newRow("free, CSV in memory") << 1;
    QTest::newRow("strict, pick list on a miss, SQLite") << 0;
    QTest::newRow("case-keeping key") << 2;
}

void LookupFieldTest::sameAsRun() {
    QFETCH(int, form);
    LookupOptions options;
    LookupData data;
    QString relatedField;
    std::string declarations;
    uint32_t libraryOptions = 0;
    uint32_t fieldOptions = 0;
    std::vector<Step> steps;
    const std::string examples = kExamples.toStdString();
    if (form == 0) {
        data = languages();
        options.setKey("language");
        options.setMissSound(LookupOptions::MissSound::Exclamation);
        options.setPickListOnMiss(true);
        relatedField = "code";
        libraryOptions = 0x86;
        declarations = "file languages sqlite \"" + examples + "/languages.db\"\nfield language string 58\n"
                       "field code string 3\nkey bylanguage language nocase\nvar related string 3\n";
        steps = {typed("swe"), key(Qt::Key_Down, "Down"), key(Qt::Key_Down, "Down"), key(Qt::Key_Up, "Up"),
                 key(Qt::Key_Backspace, "Backspace"), typed("zz"), key(Qt::Key_Home, "Home"), typed("Ger"),
                 key(Qt::Key_End, "End"), key(Qt::Key_Left, "Left"), key(Qt::Key_Delete, "Delete"), typed("ÿ")};
    } else if (form == 1) {
        data = countries();
        options.setStrict(false);
        relatedField = "alpha2";
        fieldOptions = 0x01;
        libraryOptions = 0x04;
        declarations = "file countries\nfield name string 44\nfield alpha2 string 2\nfield alpha3 string 3\n"
                       "field numeric string 3\nkey byname name nocase\nload \"" + examples + "/countries.csv\"\n"
                       "var related string 2\n";
        steps = {typed("ger"), key(Qt::Key_Down, "Down"), typed("x"), key(Qt::Key_Backspace, "Backspace"),
                 key(Qt::Key_Backspace, "Backspace"), typed("elvish"), key(Qt::Key_Up, "Up"), typed(" q")};
    } else {
        data = codes();
        options.setIgnoreCase(false);
        options.setMissSound(LookupOptions::MissSound::Hand);
        options.setStepByKeyValue(true);
        options.setButtonMode(LookupOptions::ButtonMode::AlwaysOn);
        relatedField = "label";
        fieldOptions = 0x200;
        libraryOptions = 0x28;
        declarations = "file codes\nfield code string 4\nfield label string 10\nkey bycode code\n"
                       "record \"Ab\" \"first\"\nrecord \"ab\" \"second\"\nrecord \"abc\" \"third\"\n"
                       "record \"ZZ\" \"last\"\nvar related string 10\n";
        steps = {typed("a"), typed("b"), key(Qt::Key_Down, "Down"), key(Qt::Key_Down, "Down"), typed("q"),
                 key(Qt::Key_Up, "Up"), key(Qt::Key_Home, "Home"), typed("Z"), key(Qt::Key_Down, "Down")};
    }
    if (form == 0) options.setButtonMode(LookupOptions::ButtonMode::HiddenOffFocus);

    AppWindow app(data, options, relatedField);
    QVERIFY2(app.lookup->isValid(), qPrintable(app.lookup->errorString()));
    // A miss that opens the list: the application's list cancels, as a
    // scenario without an answer does.
    app.lookup->setPickList([](const lookupfield::qt::PickRequest&) { return std::nullopt; });
    QTRY_VERIFY(app.field->hasFocus());
    const int16_t entry = standin::host().focus();
    const std::string file = form == 0 ? "languages" : form == 1 ? "countries" : "codes";
    const std::string keyField = form == 0 ? "language" : form == 1 ? "name" : "code";
    const std::string relatedName = relatedField.toStdString();
    const std::string button = std::to_string(entry + 1);
    const std::string number = std::to_string(entry);
    // The line edit's value is a variable of its own, as wide as the key;
    // the button takes the chosen key over into it.
    const std::string keyWidth = form == 0 ? "58" : form == 1 ? "44" : "4";
    std::string scenario = declarations + "var parking string 1\nvar request long\nvar response long\n"
                           "var entry string " + keyWidth + "\nentry 1 parking\n" +
                           "lookupfield " + number + " entry " + keyField + " " + relatedName + " " + file + " by" +
                           keyField + " related - " + std::to_string(fieldOptions) + " " + button + "\n" +
                           "lookupbutton " + button + " " + keyField + " entry " + file +
                           " request response " + number + "\n" + "hidebutton " + number + " " + button + " 1\n" +
                           "init " + std::to_string(libraryOptions) + "\nfocus 1\nfocus " + number + "\n";
    std::string fromWidgets;
    const std::string shows = "show text " + number + "\nshow sel " + number + "\nshow var related\nshow state\n";
    for (const Step& step : steps) {
        scenario += step(*app.field) + shows;
        fromWidgets += shownLines(app, entry);
    }
    const QString path = folder_.filePath(QStringLiteral("form%1.scenario").arg(form));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(scenario.data(), static_cast<qint64>(scenario.size()));
    out.close();
    QProcess run;
    run.start(QStringLiteral(LOOKUP_SIM), {QStringLiteral("run"), path});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);
    const std::vector<std::string> expected = linesOf(QString::fromUtf8(run.readAllStandardOutput()));
    const std::vector<std::string> got = linesOf(QString::fromStdString(fromWidgets));
    QCOMPARE(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        QVERIFY2(got[i] == expected[i], qPrintable(QString::fromStdString("line " + std::to_string(i + 1) + ": got " +
                                                                          got[i] + ", run prints " + expected[i])));
    }
}

void LookupFieldTest::twoWindowsAtOnce() {
    LookupOptions options;
    options.setKey("name");
    AppWindow first(countries(), options, "alpha2");
    // A store of the registry by name.
    AppWindow second(LookupData::store("sqlite:" + kExamples + "/languages.db", "languages"), LookupOptions{}, "code");
    first.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&first.window));
    first.field->setFocus();
    typeInto(first.field, "ger");
    QCOMPARE(first.field->text(), QStringLiteral("Germany"));
    QCOMPARE(first.field->selectedText(), QStringLiteral("many"));
    QCOMPARE(first.related->text(), QStringLiteral("DE"));

    second.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&second.window));
    second.field->setFocus();
    QTRY_VERIFY(second.field->hasFocus());
    typeInto(second.field, "swe");
    QCOMPARE(second.field->text(), QStringLiteral("Swedish"));
    QCOMPARE(second.related->text(), QStringLiteral("swe"));
    // The first window's field keeps its text, undrawn selection and all.
    QCOMPARE(first.field->text(), QStringLiteral("Germany"));
    QVERIFY(!first.field->hasSelectedText());
    QCOMPARE(first.lookup->currentValue("alpha3").toString(), QStringLiteral("DEU"));

    first.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&first.window));
    first.field->setFocus();
    QTRY_VERIFY(first.field->hasFocus());
    QTest::keyClick(first.field, Qt::Key_Down);
    QCOMPARE(first.field->text(), QStringLiteral("Ghana"));
    QCOMPARE(first.related->text(), QStringLiteral("GH"));
    QCOMPARE(second.field->text(), QStringLiteral("Swedish"));
}

void LookupFieldTest::fieldDestroyedAndMadeAgain() {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit(&dialog);
    auto* plain = new QLineEdit(&dialog);
    layout->addWidget(edit);
    layout->addWidget(plain);
    for (int round = 0; round < 3; ++round) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QApplication::setActiveWindow(&dialog);
        QTRY_VERIFY(dialog.isActiveWindow());
        auto lookup = std::make_unique<LookupField>(edit, countries(), LookupOptions{});
        QVERIFY(lookup->isValid());
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        typeInto(edit, "fra");
        QCOMPARE(edit->text(), QStringLiteral("France"));
        QCOMPARE(lookup->currentRecord().value("alpha2").toString(), QStringLiteral("FR"));
        // The field goes while the window lives (and has the focus on it).
        lookup.reset();
        QCOMPARE(standin::host().focus(), int16_t{1});
        // The line edit is a plain one again: it edits itself.
        edit->clear();
        typeInto(edit, "fra");
        QCOMPARE(edit->text(), QStringLiteral("fra"));
        edit->clear();
        dialog.hide();
    }
    // The freed controls were taken again, not added each round.
    QVERIFY(standin::host().controls().size() <= 7);
}

void LookupFieldTest::designerForm() {
    QWidget window;
    Ui::OrderForm ui;
    ui.setupUi(&window);
    LookupOptions options;
    options.setPickListOnMiss(true);
    // The table's own fields, as the import made them: none declared.
    LookupField language(ui.language, LookupData::sqlite(kExamples + "/languages.db", "languages"), options);
    QVERIFY2(language.isValid(), qPrintable(language.errorString()));
    QCOMPARE(language.fieldNames(), (QStringList{"language", "code"}));
    language.setRelatedField("code", ui.code);
    language.setLookupButton(ui.chooseLanguage);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ui.language->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(ui.language->hasFocus());
    QSignalSpy changed(&language, &LookupField::valueChanged);
    typeInto(ui.language, "dani");
    QCOMPARE(ui.language->text(), QStringLiteral("Danish"));
    QCOMPARE(ui.code->text(), QStringLiteral("dan"));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).toString(), QStringLiteral("Danish"));
    // The button shows while its entry (or itself) has focus; the form's
    // own tab order walks on to it and then to the plain quantity field.
    QVERIFY(ui.chooseLanguage->isVisible());
    QTest::keyClick(ui.language, Qt::Key_Tab);
    QTRY_VERIFY(ui.chooseLanguage->hasFocus());
    QVERIFY(ui.chooseLanguage->isVisible());
    QTest::keyClick(ui.chooseLanguage, Qt::Key_Tab);
    QTRY_VERIFY(ui.quantity->hasFocus());
    QVERIFY(!ui.chooseLanguage->isVisible());
    typeInto(ui.quantity, "12");
    QCOMPARE(ui.quantity->text(), QStringLiteral("12"));
    QCOMPARE(ui.language->text(), QStringLiteral("Danish"));
}

namespace {

// The pick list runs modal inside the key that opens it: `work` is done in
// it once it is open; whatever leaves it open then cancels it.
void whenPickListOpens(std::function<void(front::qt::PickListDialog&)> work, bool* opened) {
    *opened = false;
    QTimer::singleShot(0, [work = std::move(work), opened] {
        auto* dialog = dynamic_cast<front::qt::PickListDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        *opened = true;
        work(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

}  // namespace

void LookupFieldTest::defaultPickList() {
    AppWindow app(countries(), LookupOptions{}, "alpha2");
    QSignalSpy picked(app.lookup.get(), &LookupField::recordPicked);
    QSignalSpy cancelled(app.lookup.get(), &LookupField::pickCancelled);
    typeInto(app.field, "ger");
    bool opened = false;
    whenPickListOpens([](front::qt::PickListDialog& dialog) {
        QCOMPARE(dialog.currentKey(), QStringLiteral("Germany"));
        // Every value held fits its column uncut (codes of wide capitals too).
        QTableView& table = dialog.table();
        const QFontMetrics metrics(table.font());
        QAbstractItemModel* model = table.model();
        for (int column = 0; column + 1 < model->columnCount(); ++column) {
            // A short field's column holds its width in wide capitals.
            const int characters = static_cast<int>(dialog.model().widthOf(column));
            if (characters <= 8) {
                QVERIFY(metrics.horizontalAdvance(QString(characters, QLatin1Char('W'))) + 8 <=
                        table.columnWidth(column));
            }
            for (int row = 0; row < model->rowCount(); ++row) {
                const QString value = model->index(row, column).data().toString();
                QVERIFY2(metrics.horizontalAdvance(value) + 8 <= table.columnWidth(column), qPrintable(value));
            }
        }
        for (char c : std::string("cu")) QTest::keyClick(&dialog.table(), c);
        QTest::keyClick(&dialog.table(), Qt::Key_Return);
    }, &opened);
    QTest::keyClick(app.field, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(opened);
    QCOMPARE(app.field->text(), QStringLiteral("Cuba"));
    QCOMPARE(app.related->text(), QStringLiteral("CU"));
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.first().at(0).toString(), QStringLiteral("Cuba"));
    QTRY_VERIFY(app.field->hasFocus());

    // Cancelled from the button: the entry keeps what it had.
    whenPickListOpens([](front::qt::PickListDialog& dialog) { QTest::keyClick(&dialog.table(), Qt::Key_Escape); }, &opened);
    QTest::mouseClick(app.button, Qt::LeftButton);
    QVERIFY(opened);
    QCOMPARE(app.field->text(), QStringLiteral("Cuba"));
    QCOMPARE(cancelled.size(), 1);
    QTRY_VERIFY(app.field->hasFocus());
}

void LookupFieldTest::ownPickList() {
    LookupOptions options;
    options.setPickListOnMiss(true);
    AppWindow app(languages(), options, "code");
    QStringList seen;
    std::optional<qint64> answer;
    app.lookup->setPickList([&](const lookupfield::qt::PickRequest& request) {
        seen = request.fieldNames();
        const QList<lookupfield::qt::PickRecord> records = request.records(QStringLiteral("swedish"), 3);
        for (const auto& record : records) seen << record.values().first();
        if (!records.isEmpty() && answer) answer = records.first().id();
        return answer;
    });
    QSignalSpy missed(app.lookup.get(), &LookupField::missed);
    QSignalSpy cancelled(app.lookup.get(), &LookupField::pickCancelled);
    typeInto(app.field, "zz");
    QCOMPARE(missed.size(), 1);
    // The text the refused key would have made, on the completed first letter.
    QCOMPARE(missed.first().at(0).toString(), QStringLiteral("Zz"));
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(seen, (QStringList{"language", "code", "Swedish", "Swedish Sign Language", "Swiss German"}));
    // The list cancelled: the entry keeps what the search found.
    QCOMPARE(app.field->text(), QStringLiteral("Záparo"));

    answer = 0;  // choose the first record offered
    QSignalSpy picked(app.lookup.get(), &LookupField::recordPicked);
    QTest::keyClick(app.field, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(picked.size(), 1);
    QCOMPARE(app.field->text(), QStringLiteral("Swedish"));
    QCOMPARE(app.related->text(), QStringLiteral("swe"));
}

void LookupFieldTest::plainWidgetsAndTabOrder() {
    AppWindow app(countries(), LookupOptions{}, "alpha2");
    typeInto(app.field, "ger");
    // Tab is the application's: the focus goes to the next widget in its
    // order, and the runtime's focus leaves the field.
    QTest::keyClick(app.field, Qt::Key_Tab);
    QTRY_VERIFY(app.related->hasFocus());
    QCOMPARE(standin::host().focus(), int16_t{1});
    QVERIFY(!app.field->hasSelectedText());
    QVERIFY(!app.button->isVisible());
    app.plain->setFocus();
    typeInto(app.plain, "note");
    QCOMPARE(app.plain->text(), QStringLiteral("note"));
    // A click brings the focus back, the cursor where it was clicked.
    QTest::mouseClick(app.field, Qt::LeftButton, Qt::NoModifier, QPoint(2, app.field->height() / 2));
    QTRY_VERIFY(app.field->hasFocus());
    QVERIFY(app.button->isVisible());
    QCOMPARE(app.field->cursorPosition(), 0);
    QTest::keyClick(app.field, Qt::Key_Down);
    QCOMPARE(app.field->text(), QStringLiteral("Ghana"));
}

namespace {

// An adopted table of ids and names ('Ada', 'Zoë'), keyed by name without
// case, read in place by a field on `edit`: `z` completes Zoë.
void readsAdoptedTable(QLineEdit& edit, const LookupData& data) {
    LookupOptions options;
    options.setKey(QStringLiteral("name"));
    options.setIgnoreCase(true);
    LookupField adopted(&edit, data, options);
    QVERIFY2(adopted.isValid(), qPrintable(adopted.errorString()));
    QCOMPARE(adopted.fieldNames(), (QStringList{"id", "name"}));
    edit.show();
    edit.setFocus();
    QTRY_VERIFY(edit.hasFocus());
    typeInto(&edit, QStringLiteral("z"));
    QCOMPARE(edit.text(), QStringLiteral("Zo\u00eb"));
}

}  // namespace

// A table an application made itself: refused until adopted, with the
// command that adopts it in errorString(); then read in place.
void LookupFieldTest::adoptedTable() {
    const QString path = folder_.filePath(QStringLiteral("own.db"));
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {path, QStringLiteral("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT);"
                                                                 " INSERT INTO people (name) VALUES ('Ada'), ('Zo\u00eb');")});
    if (!shell.waitForFinished() || shell.exitCode() != 0) QSKIP("no sqlite3 shell");
    QLineEdit edit;
    {
        LookupField refused(&edit, LookupData::sqlite(path, QStringLiteral("people")), LookupOptions{});
        QVERIFY(!refused.isValid());
        QVERIFY2(refused.errorString().contains(QStringLiteral("not one a form reads")), qPrintable(refused.errorString()));
        QVERIFY2(refused.errorString().contains(QStringLiteral("lookup-sim adopt '") + path + "' people --key FIELD"),
                 qPrintable(refused.errorString()));
    }
    QProcess adopt;
    adopt.start(QStringLiteral(LOOKUP_SIM), {QStringLiteral("adopt"), path, QStringLiteral("people"),
                                             QStringLiteral("--key"), QStringLiteral("name:nocase")});
    QVERIFY(adopt.waitForFinished());
    QCOMPARE(adopt.exitCode(), 0);
    readsAdoptedTable(edit, LookupData::sqlite(path, QStringLiteral("people")));
}

// The same on PostgreSQL: a table psql made is refused with the command
// that adopts it (never with the password the application gave), and read
// once adopted.
void LookupFieldTest::adoptedPostgresTable() {
    const QString host = qEnvironmentVariable("PGHOST");
    if (host.isEmpty()) QSKIP("no PostgreSQL server (run under tests/pg/with-server)");
    const QString conninfo = QStringLiteral("host=") + host;
    QProcess shell;
    shell.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                         QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                                         QStringLiteral("DROP TABLE IF EXISTS guests; CREATE TABLE guests (id serial"
                                                        " PRIMARY KEY, name text); INSERT INTO guests (name) VALUES"
                                                        " ('Ada'), ('Zo\u00eb')")});
    QVERIFY(shell.waitForFinished());
    QVERIFY2(shell.exitCode() == 0, shell.readAllStandardError().constData());
    QLineEdit edit;
    {
        LookupField refused(&edit, LookupData::postgres(conninfo + QStringLiteral(" password=hunter2"), QStringLiteral("guests")),
                            LookupOptions{});
        QVERIFY(!refused.isValid());
        const QString said = refused.errorString();
        QVERIFY2(said.contains(QStringLiteral("not one a form reads")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("lookup-sim adopt '") + conninfo + "' guests --key FIELD"), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("hunter2")), qPrintable(said));
    }
    QProcess adopt;
    adopt.start(QStringLiteral(LOOKUP_SIM), {QStringLiteral("adopt"), conninfo, QStringLiteral("guests"),
                                             QStringLiteral("--key"), QStringLiteral("name:nocase")});
    QVERIFY(adopt.waitForFinished(60000));
    QVERIFY2(adopt.exitCode() == 0, adopt.readAllStandardError().constData());
    readsAdoptedTable(edit, LookupData::postgres(conninfo, QStringLiteral("guests")));
}

// The same CSV file imported in each character set: the table of the
// field's own set opens, the other is refused with the import that makes
// it again in the field's set in errorString().
void LookupFieldTest::tableOfTheOtherCharset() {
    const QString csv = folder_.filePath(QStringLiteral("towns.csv"));
    {
        QFile out(csv);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("name\n\xC5\x81\xC3\xB3" "d\xC5\xBA\nLublin\n");  // Łódź
    }
    QStringList opened, refused;
    for (const QString& charset : {QStringLiteral("utf-8"), QStringLiteral("windows-1252")}) {
        const QString db = folder_.filePath(QStringLiteral("towns-%1.db").arg(charset));
        QProcess import;
        import.start(QStringLiteral(LOOKUP_SIM), {QStringLiteral("import"), QStringLiteral("--charset"), charset, csv, db,
                                                  QStringLiteral("towns"), QStringLiteral("--key"), QStringLiteral("name:nocase")});
        QVERIFY(import.waitForFinished());
        QCOMPARE(import.exitCode(), 0);
        QLineEdit edit;
        LookupField field(&edit, LookupData::sqlite(db, QStringLiteral("towns")), LookupOptions{});
        if (field.isValid()) {
            opened << charset;
        } else {
            refused << field.errorString();
        }
    }
    QCOMPARE(opened.size(), 1);
    QCOMPARE(refused.size(), 1);
    const QString own = opened.first();
    const QString other = own == QStringLiteral("utf-8") ? QStringLiteral("windows-1252") : QStringLiteral("utf-8");
    QVERIFY2(refused.first().contains(QStringLiteral("was made in ") + other + QStringLiteral(", the form reads ") + own),
             qPrintable(refused.first()));
    QVERIFY2(refused.first().contains(QStringLiteral("lookup-sim import --charset ") + own), qPrintable(refused.first()));
}

void LookupFieldTest::refusedCharacter() {
    AppWindow app(LookupData::strings({QStringLiteral("Émile"), QStringLiteral("Zoë")}), LookupOptions{}, {});
    QSignalSpy refused(app.lookup.get(), &LookupField::inputRefused);
    typeInto(app.field, QStringLiteral("ж"));
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().at(0).toString(), QStringLiteral("Refused: U+0436 ж has no Windows-1252 character"));
    QCOMPARE(app.field->text(), QString());
    typeInto(app.field, QStringLiteral("é"));
    QCOMPARE(app.field->text(), QStringLiteral("Émile"));
}

// A composed text from an input method is typed as its keys would type it;
// Ctrl+C copies the entry's text, Ctrl+V types the clipboard's first line.
void LookupFieldTest::inputMethodAndClipboard() {
    AppWindow app(countries(), LookupOptions{}, "alpha2");
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("ger"));
    QApplication::sendEvent(app.field, &composed);
    QCOMPARE(app.field->text(), QStringLiteral("Germany"));
    QCOMPARE(app.field->selectedText(), QStringLiteral("many"));
    QCOMPARE(app.related->text(), QStringLiteral("DE"));

    QTest::keyClick(app.field, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Germany"));
    QTest::keyClick(app.field, Qt::Key_End);
    for (int i = 0; i < 8; ++i) QTest::keyClick(app.field, Qt::Key_Backspace);
    QCOMPARE(app.field->text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("fra\nsecond line"));
    QTest::keyClick(app.field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(app.field->text(), QStringLiteral("France"));
    QCOMPARE(app.related->text(), QStringLiteral("FR"));
}

// On a throwaway PostgreSQL server (run under tests/pg/with-server): the
// field says once that its store cannot answer while the server is down,
// and once that it can when it is back.
void LookupFieldTest::storeUnavailableAndBack() {
    const QString host = qEnvironmentVariable("PGHOST");
    const QString control = qEnvironmentVariable("LOOKUP_PG_CTL");
    if (host.isEmpty() || control.isEmpty()) QSKIP("no PostgreSQL server (run under tests/pg/with-server)");
    const QString conninfo = QStringLiteral("host=") + host;
    QProcess import;
    import.start(QStringLiteral(LOOKUP_SIM),
                 {"import", kExamples + "/countries.csv", conninfo, "countries", "--replace", "--key", "name:nocase",
                  "--type", "name:string:44", "--type", "alpha2:string:2", "--type", "alpha3:string:3", "--type",
                  "numeric:string:3"});
    QVERIFY(import.waitForFinished(60000));
    QVERIFY2(import.exitCode() == 0, import.readAllStandardError().constData());

    AppWindow app(LookupData::postgres(conninfo, "countries", countryFields()), LookupOptions{}, "alpha2");
    QVERIFY2(app.lookup->isValid(), qPrintable(app.lookup->errorString()));
    QSignalSpy unavailable(app.lookup.get(), &LookupField::storeUnavailable);
    QSignalSpy available(app.lookup.get(), &LookupField::storeAvailable);
    typeInto(app.field, "ger");
    QCOMPARE(app.field->text(), QStringLiteral("Germany"));
    QVERIFY(unavailable.isEmpty());

    QCOMPARE(QProcess::execute(control, {"stop"}), 0);
    QTest::keyClick(app.field, Qt::Key_Down);
    QTest::keyClick(app.field, Qt::Key_Down);
    QCOMPARE(unavailable.size(), 1);
    QVERIFY(!unavailable.first().at(0).toString().isEmpty());
    QVERIFY(available.isEmpty());
    // A key typed meanwhile finds nothing because nothing can be read: the
    // failure is what is said, not a miss.
    QSignalSpy missed(app.lookup.get(), &LookupField::missed);
    QTest::keyClick(app.field, Qt::Key_End);
    typeInto(app.field, "h");
    QVERIFY(missed.isEmpty());

    QCOMPARE(QProcess::execute(control, {"start"}), 0);
    QTest::keyClick(app.field, Qt::Key_Up);
    QCOMPARE(available.size(), 1);
    QCOMPARE(unavailable.size(), 1);
    QVERIFY(!app.field->text().isEmpty());
}

namespace {

// What the update handler saw, as text: the event, and for text events
// their offsets and texts.
struct SeenEvent {
    QAccessible::Event type;
    QObject* object;
    QString what;
};
std::vector<SeenEvent>* seenEvents = nullptr;

void recordEvent(QAccessibleEvent* event) {
    if (seenEvents == nullptr) return;
    QString what;
    switch (event->type()) {
        case QAccessible::TextUpdated: {
            auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
            what = QStringLiteral("%1 '%2' -> '%3'").arg(update->changePosition()).arg(update->textRemoved(),
                                                                                     update->textInserted());
            break;
        }
        case QAccessible::TextSelectionChanged: {
            auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
            what = QStringLiteral("%1-%2").arg(selection->selectionStart()).arg(selection->selectionEnd());
            break;
        }
        case QAccessible::Focus:
            if (QAccessibleInterface* target = event->accessibleInterface()) what = target->text(QAccessible::Name);
            break;
        default:
            break;
    }
    seenEvents->push_back({event->type(), event->object(), what});
}

bool sawEvent(const std::vector<SeenEvent>& seen, QAccessible::Event type, QObject* object, const QString& what) {
    for (const SeenEvent& event : seen) {
        if (event.type == type && event.object == object && event.what == what) return true;
    }
    return false;
}

}  // namespace

// When the library changes the entry, a screen reader is told the new text
// and the selected tail; a miss is an alert with words; a step gives the
// new value; the pick list is a named table whose current row is told; the
// caption names the field.
void LookupFieldTest::accessibilityEvents() {
#if !defined(LOOKUPFIELD_QT_TEST_ACCESSIBILITY)
    QSKIP("Qt's private headers are missing (qt6-base-private-dev): accessibility cannot be switched on");
#else
    QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (platform == nullptr) QSKIP("this platform has no accessibility");
    platform->setActive(true);
    std::vector<SeenEvent> seen;
    seenEvents = &seen;
    QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(recordEvent);
    struct Restore {
        QAccessible::UpdateHandler previous;
        QPlatformAccessibility* platform;
        ~Restore() {
            QAccessible::installUpdateHandler(previous);
            seenEvents = nullptr;
            platform->setActive(false);
        }
    } restore{previous, platform};

    AppWindow app(countries(), LookupOptions{}, "alpha2");
    QCOMPARE(QAccessible::queryAccessibleInterface(app.field)->text(QAccessible::Name), QStringLiteral("Language"));
    seen.clear();
    typeInto(app.field, "ger");
    QVERIFY(sawEvent(seen, QAccessible::TextUpdated, app.field, "0 'Georgia' -> 'Germany'"));
    QVERIFY(sawEvent(seen, QAccessible::TextSelectionChanged, app.field, "3-7"));

    seen.clear();
    QTest::keyClick(app.field, Qt::Key_Down);
    QVERIFY(sawEvent(seen, QAccessible::TextUpdated, app.field, "0 'Germany' -> 'Ghana'"));

    QTest::keyClick(app.field, Qt::Key_End);
    seen.clear();
    typeInto(app.field, "q");
    QCOMPARE(app.field->text(), QStringLiteral("Ghana"));
    QVERIFY(sawEvent(seen, QAccessible::Alert, app.field, {}));
    QCOMPARE(QAccessible::queryAccessibleInterface(app.field)->text(QAccessible::Description),
             QStringLiteral("No record begins with \"Ghanaq\""));

    bool opened = false;
    QString tableName;
    whenPickListOpens([&](front::qt::PickListDialog& dialog) {
        tableName = QAccessible::queryAccessibleInterface(&dialog.table())->text(QAccessible::Name);
        QVERIFY(QAccessible::queryAccessibleInterface(&dialog.table())->tableInterface() != nullptr);
        seen.clear();
        QTest::keyClick(&dialog.table(), Qt::Key_Down);
        QTest::keyClick(&dialog.table(), Qt::Key_Escape);
    }, &opened);
    QTest::keyClick(app.field, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(opened);
    QCOMPARE(tableName, QStringLiteral("Choose from countries"));
    // The row after Ghana is told as the list's new current cell.
    bool toldRow = false;
    for (const SeenEvent& event : seen) toldRow |= event.type == QAccessible::Focus && event.what == "Gibraltar";
    QVERIFY(toldRow);
#endif
}

QTEST_MAIN(LookupFieldTest)
