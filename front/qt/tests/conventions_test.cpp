// The field as Qt's own widgets behave: a user property a data widget
// mapper drives, options as properties that change while it runs,
// textEdited only for the person's edits, the related field in a label,
// the line edit's selecting keys, Cut and context menu through the
// runtime, its length limit, and pick requests opened near a prefix.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDataWidgetMapper>
#include <QMenu>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>

#include "app_window.h"
#include "public_api_test.h"

namespace {

LookupOptions freeOptions() { return LookupOptions().setStrict(false); }

// Opens the line edit's context menu and chooses `entry` in it (nothing
// when empty); returns the menu's entries with whether each was enabled.
QStringList chooseInContextMenu(QLineEdit* edit, const QString& entry) {
    const QPoint at(4, edit->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &event);
    QStringList seen;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return {QStringLiteral("no menu")};
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        QString text = action->text();
        text.remove(QLatin1Char('&'));
        seen << text + (action->isEnabled() ? "" : " (off)");
        if (text == entry && action->isEnabled()) chosen = action;
    }
    if (chosen != nullptr) chosen->trigger();
    menu->close();
    // A desktop gives the focus back to the line edit once the menu has
    // closed; the offscreen platform leaves the window without one.
    edit->activateWindow();
    edit->setFocus(Qt::PopupFocusReason);
    QApplication::processEvents();
    return seen;
}

}  // namespace

// The text is the user property, with its notify signal, so that a data
// widget mapper loads and saves the line edit through the field; the
// options are properties with enumerations.
void PublicApiTest::properties() {
    AppWindow app(countries(), LookupOptions{}, "alpha2");
    const QMetaObject& meta = *app.lookup->metaObject();
    const QMetaProperty user = meta.userProperty();
    QCOMPARE(QString(user.name()), QStringLiteral("text"));
    QVERIFY(user.hasNotifySignal());
    QCOMPARE(QString(user.notifySignal().name()), QStringLiteral("textChanged"));
    QVERIFY(app.lookup->setProperty("text", QStringLiteral("Sweden")));
    QCOMPARE(app.field->text(), QStringLiteral("Sweden"));
    QCOMPARE(app.related->text(), QStringLiteral("SE"));

    const QMetaProperty sound = meta.property(meta.indexOfProperty("missSound"));
    QVERIFY(sound.isEnumType() && sound.isWritable());
    QCOMPARE(QString(sound.enumerator().valueToKey(static_cast<int>(LookupOptions::MissSound::Exclamation))),
             QStringLiteral("Exclamation"));
    QVERIFY(app.lookup->setProperty("missSound", QStringLiteral("Hand")));
    QCOMPARE(app.lookup->missSound(), LookupOptions::MissSound::Hand);
    QVERIFY(app.lookup->setProperty("buttonMode", QVariant::fromValue(LookupOptions::ButtonMode::AlwaysOn)));
    QCOMPARE(app.lookup->buttonMode(), LookupOptions::ButtonMode::AlwaysOn);
    for (const char* name : {"key", "ignoreCase", "strict", "pickListOnMiss", "stepByKeyValue"}) {
        const QMetaProperty option = meta.property(meta.indexOfProperty(name));
        QVERIFY2(option.isWritable() && option.hasNotifySignal(), name);
    }

    // A mapper over the line edit: each row loads through the field (the
    // record found, its code beside it); the person's choice is saved.
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), QStringLiteral("Germany"));
    model.setData(model.index(1, 0), QStringLiteral("France"));
    QDataWidgetMapper mapper;
    mapper.setModel(&model);
    mapper.setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    mapper.addMapping(app.field, 0);
    mapper.toFirst();
    QCOMPARE(app.field->text(), QStringLiteral("Germany"));
    QCOMPARE(app.related->text(), QStringLiteral("DE"));
    mapper.toNext();
    QCOMPARE(app.lookup->text(), QStringLiteral("France"));
    QCOMPARE(app.related->text(), QStringLiteral("FR"));
    app.field->setFocus();
    QTRY_VERIFY(app.field->hasFocus());
    QTest::keyClick(app.field, Qt::Key_Down);
    QCOMPARE(app.field->text(), QStringLiteral("French Guiana"));
    mapper.submit();
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("French Guiana"));
}

// Each option changes while the field runs, from the next key on.
void PublicApiTest::optionsAtRunTime() {
    AppWindow app(countries(), LookupOptions{}, "alpha2");
    QSignalSpy changed(app.lookup.get(), &LookupField::optionsChanged);
    QSignalSpy missed(app.lookup.get(), &LookupField::missed);
    typeInto(app.field, "x");
    QCOMPARE(app.field->text(), QString());  // strict: refused
    QCOMPARE(missed.size(), 1);
    app.lookup->setStrict(false);
    QCOMPARE(changed.size(), 1);
    typeInto(app.field, "x");
    QCOMPARE(app.field->text(), QStringLiteral("x"));  // free: kept
    app.lookup->clear();

    // Strict again, and a miss opens the application's list.
    int listed = 0;
    app.lookup->setPickList([&](const lookupfield::qt::PickRequest&) -> std::optional<qint64> {
        ++listed;
        return std::nullopt;
    });
    app.lookup->setOptions(app.lookup->options().setStrict(true).setPickListOnMiss(true));
    typeInto(app.field, "gq");
    QCOMPARE(listed, 1);

    // Another key field: the alpha-2 codes, letter case kept.
    app.lookup->clear();
    app.lookup->setKey(QStringLiteral("alpha2"));
    QCOMPARE(app.lookup->key(), QStringLiteral("alpha2"));
    app.lookup->setPickListOnMiss(false);
    typeInto(app.field, "de");
    QCOMPARE(app.field->text(), QStringLiteral("DE"));
    QCOMPARE(app.lookup->currentValue("name").toString(), QStringLiteral("Germany"));
    app.lookup->clear();
    app.lookup->setIgnoreCase(false);
    typeInto(app.field, "d");
    QCOMPARE(app.field->text(), QString());
    typeInto(app.field, "D");
    QCOMPARE(app.field->text().left(1), QStringLiteral("D"));

    // The button's mode: always on, then hidden once the focus leaves.
    app.lookup->setButtonMode(LookupOptions::ButtonMode::AlwaysOn);
    app.plain->setFocus();
    QTRY_VERIFY(app.plain->hasFocus());
    QVERIFY(app.button->isVisible() && app.button->isEnabled());
    app.lookup->setButtonMode(LookupOptions::ButtonMode::DisabledOffFocus);
    QVERIFY(app.button->isVisible());
    QVERIFY(!app.button->isEnabled());
    QVERIFY(changed.size() >= 7);
}

// textEdited is the person's: keys, a paste, a step, a pick; never the
// application's setText.
void PublicApiTest::textEditedOnlyForThePerson() {
    AppWindow app(countries(), LookupOptions{}, "alpha2");
    QSignalSpy edited(app.lookup.get(), &LookupField::textEdited);
    QSignalSpy changed(app.lookup.get(), &LookupField::textChanged);
    app.lookup->setText(QStringLiteral("Sweden"));
    app.field->setText(QStringLiteral("Norway"));
    QCOMPARE(changed.size(), 2);
    QVERIFY(edited.isEmpty());
    QTest::keyClick(app.field, Qt::Key_Down);
    QCOMPARE(edited.size(), 1);
    QCOMPARE(edited.last().at(0).toString(), app.field->text());
    QTest::keyClick(app.field, Qt::Key_Home);  // moves only: nothing edited
    QCOMPARE(edited.size(), 1);
    app.lookup->setPickList([](const lookupfield::qt::PickRequest& request) -> std::optional<qint64> {
        return request.records(QStringLiteral("Chile"), 1).value(0).id();
    });
    QTest::keyClick(app.field, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(app.field->text(), QStringLiteral("Chile"));
    QCOMPARE(edited.size(), 2);
}

void PublicApiTest::relatedFieldInALabel() {
    AppWindow app(countries(), LookupOptions{}, {});
    QLabel code;
    app.lookup->setRelatedField(QStringLiteral("alpha3"), &code);
    QCOMPARE(app.lookup->relatedField(), QStringLiteral("alpha3"));
    typeInto(app.field, "ger");
    QCOMPARE(code.text(), QStringLiteral("DEU"));
    QCOMPARE(app.lookup->relatedText(), QStringLiteral("DEU"));
    app.lookup->setText(QStringLiteral("Chile"));
    QCOMPARE(code.text(), QStringLiteral("CHL"));
    app.lookup->clear();
    QCOMPARE(code.text(), QString());
}

// Shift with the arrows, Home and End, and Ctrl+A select in the line edit
// as it selects by itself; what is typed then replaces the selection in
// the runtime; Ctrl+X cuts it through the runtime.
void PublicApiTest::selectingAndCuttingKeys() {
    AppWindow app(countries(), LookupOptions{}, "alpha2");
    typeInto(app.field, "ger");
    QCOMPARE(app.field->selectedText(), QStringLiteral("many"));
    QTest::keyClick(app.field, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(app.field->selectedText(), QStringLiteral("Germany"));
    typeInto(app.field, "fr");
    QCOMPARE(app.field->text(), QStringLiteral("France"));
    QCOMPARE(app.related->text(), QStringLiteral("FR"));

    QTest::keyClick(app.field, Qt::Key_End);
    for (int i = 0; i < 3; ++i) QTest::keyClick(app.field, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(app.field->selectedText(), QStringLiteral("nce"));
    QTest::keyClick(app.field, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(app.field->selectedText(), QStringLiteral("ce"));
    typeInto(app.field, "c");
    QCOMPARE(app.field->text(), QStringLiteral("France"));
    QCOMPARE(app.field->selectedText(), QStringLiteral("e"));

    QTest::keyClick(app.field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(app.field->selectedText(), QStringLiteral("France"));
    QTest::keyClick(app.field, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("France"));
    QCOMPARE(app.field->text(), QString());
    QCOMPARE(app.related->text(), QString());
    QCOMPARE(app.lookup->currentRecordId(), 0);
    // Nothing selected: Ctrl+X cuts nothing.
    typeInto(app.field, "chil");
    QTest::keyClick(app.field, Qt::Key_End);
    QTest::keyClick(app.field, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(app.field->text(), QStringLiteral("Chile"));
}

// The standard context menu's entries act through the runtime, enabled as
// a line edit enables them.
void PublicApiTest::contextMenu() {
    AppWindow app(countries(), LookupOptions{}, "alpha2");
    typeInto(app.field, "ger");
    QApplication::clipboard()->setText(QStringLiteral("swe"));
    QCOMPARE(chooseInContextMenu(app.field, {}),
             (QStringList{"Cut", "Copy", "Paste", "Delete", "Select All"}));
    // The completed tail deleted completes again, as the Delete key does.
    chooseInContextMenu(app.field, QStringLiteral("Delete"));
    QCOMPARE(app.field->text(), QStringLiteral("Germany"));
    chooseInContextMenu(app.field, QStringLiteral("Select All"));
    QCOMPARE(app.field->selectedText(), QStringLiteral("Germany"));
    chooseInContextMenu(app.field, QStringLiteral("Delete"));
    QCOMPARE(app.field->text(), QString());
    chooseInContextMenu(app.field, QStringLiteral("Paste"));
    QCOMPARE(app.field->text(), QStringLiteral("Sweden"));
    QCOMPARE(app.related->text(), QStringLiteral("SE"));
    QTest::keyClick(app.field, Qt::Key_End);
    chooseInContextMenu(app.field, QStringLiteral("Copy"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Sweden"));
    QCOMPARE(chooseInContextMenu(app.field, {}),
             (QStringList{"Cut (off)", "Copy", "Paste", "Delete (off)", "Select All"}));
    app.field->setReadOnly(true);
    QCOMPARE(chooseInContextMenu(app.field, {}),
             (QStringList{"Cut (off)", "Copy", "Paste (off)", "Delete (off)", "Select All"}));
    chooseInContextMenu(app.field, QStringLiteral("Paste"));
    QCOMPARE(app.field->text(), QStringLiteral("Sweden"));
}

// A length limit the application set caps what is typed and pasted.
void PublicApiTest::maxLength() {
    AppWindow app(countries(), freeOptions(), "alpha2");
    app.field->setMaxLength(4);
    typeInto(app.field, "xyzzy");
    QCOMPARE(app.field->text(), QStringLiteral("xyzz"));
    QCOMPARE(app.field->maxLength(), 4);
    app.lookup->clear();
    QApplication::clipboard()->setText(QStringLiteral("abcdef"));
    QTest::keyClick(app.field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(app.field->text(), QStringLiteral("Abcd"));  // the first letter as Afghanistan has it
}

// An application's list opens near what was typed: from the first record
// at or after the text, with the ids the field stands on.
void PublicApiTest::pickRequestFromPrefix() {
    AppWindow app(countries(), LookupOptions{}, "alpha2");
    QStringList fromGer;
    QStringList fromNothing;
    int pastTheEnd = -1;
    qint64 chosen = 0;
    QString current;
    app.lookup->setPickList([&](const lookupfield::qt::PickRequest& request) -> std::optional<qint64> {
        current = request.current();
        for (const auto& record : request.records(QStringLiteral("ger"), 2)) fromGer << record.values().first();
        for (const auto& record : request.records(QStringLiteral("gex"), 1)) fromNothing << record.values().first();
        pastTheEnd = static_cast<int>(request.records(QStringLiteral("\u00FE\u00FE"), 3).size());
        chosen = request.records(QStringLiteral("ghana"), 1).value(0).id();
        return chosen;
    });
    typeInto(app.field, "ger");
    QTest::keyClick(app.field, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(current, QStringLiteral("Germany"));
    QCOMPARE(fromGer, (QStringList{"Germany", "Ghana"}));
    QCOMPARE(fromNothing, QStringList{"Ghana"});
    QCOMPARE(pastTheEnd, 0);
    QCOMPARE(app.field->text(), QStringLiteral("Ghana"));
    QCOMPARE(app.lookup->currentRecordId(), chosen);
}
