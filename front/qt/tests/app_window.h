// What the Qt field's tests share: the example data, and a window of an
// application's with a lookup field, its related field and its button.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include <lookupfield/qt/LookupField>
#include "tests/support/qt_keys.h"

namespace {

using lookupfield::qt::DataField;
using lookupfield::qt::LookupData;
using lookupfield::qt::LookupField;
using lookupfield::qt::LookupOptions;

const QString kExamples = QStringLiteral(EXAMPLES_FOLDER);

[[maybe_unused]] QList<DataField> languageFields() { return {DataField::text("language", 58), DataField::text("code", 3)}; }
[[maybe_unused]] LookupData languages() { return LookupData::sqlite(kExamples + "/languages.db", "languages", languageFields()); }

[[maybe_unused]] QList<DataField> countryFields() {
    return {DataField::text("name", 44), DataField::text("alpha2", 2), DataField::text("alpha3", 3),
            DataField::text("numeric", 3)};
}
[[maybe_unused]] LookupData countries() { return LookupData::csvFile(kExamples + "/countries.csv", countryFields()); }

[[maybe_unused]] QList<DataField> codeFields() { return {DataField::text("code", 4), DataField::text("label", 10)}; }
[[maybe_unused]] LookupData codes() {
    return LookupData::records(codeFields(), {{"Ab", "first"}, {"ab", "second"}, {"abc", "third"}, {"ZZ", "last"}});
}

// A window of the application's: a caption and a line edit for the
// lookup field, a second line edit for its related field, a button, and a
// plain line edit after them.
struct AppWindow {
    QWidget window;
    QLabel* caption = new QLabel(QStringLiteral("&Language"), &window);
    QLineEdit* field = new QLineEdit(&window);
    QLineEdit* related = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Choose..."), &window);
    QLineEdit* plain = new QLineEdit(&window);
    std::unique_ptr<LookupField> lookup;

    AppWindow(const LookupData& data, const LookupOptions& options, const QString& relatedField) {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(caption), static_cast<QWidget*>(field),
                           static_cast<QWidget*>(related), static_cast<QWidget*>(button),
                           static_cast<QWidget*>(plain)}) {
            layout->addWidget(w);
        }
        caption->setBuddy(field);
        related->setReadOnly(true);
        lookup = std::make_unique<LookupField>(field, data, options);
        if (!relatedField.isEmpty()) lookup->setRelatedField(relatedField, related);
        lookup->setLookupButton(button);
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
        field->setFocus(Qt::TabFocusReason);
    }
};

void typeInto(QWidget* target, const QString& text) {
    for (QChar c : text) {
        tests::support::typeCharacter(target, c);
    }
}

}  // namespace
