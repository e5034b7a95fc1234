#include "order_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <lookupfield/qt/LookupField>

using lookupfield::qt::DataField;
using lookupfield::qt::LookupData;
using lookupfield::qt::LookupField;
using lookupfield::qt::LookupOptions;

namespace {

// Code can still set the text of a read-only edit, and without a focus policy Tab passes it by.
// The width is the font's average character width times the count, plus 16 pixels: at 8 pixels a
// character, 2 characters give 32.
QLineEdit* readOnlyEdit(int characters, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setFixedWidth(edit->fontMetrics().averageCharWidth() * characters + 16);
    return edit;
}

}  // namespace

OrderForm::OrderForm(const QString& customersDb, const QString& examples, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("New order"));
    auto* form = new QFormLayout;

    customer_ = new QLineEdit(this);
    // The customer's city is shown in a label beside the field.
    city_ = new QLabel(this);
    city_->setMinimumWidth(city_->fontMetrics().averageCharWidth() * 16);
    auto* customerRow = new QHBoxLayout;
    customerRow->addWidget(customer_, 1);
    customerRow->addWidget(city_);
    form->addRow(QStringLiteral("&Customer"), customerRow);

    country_ = new QLineEdit(this);
    countryCode_ = readOnlyEdit(2, this);
    auto* countryRow = new QHBoxLayout;
    countryRow->addWidget(country_, 1);
    countryRow->addWidget(countryCode_);
    form->addRow(QStringLiteral("C&ountry"), countryRow);

    language_ = new QLineEdit(this);
    chooseLanguage_ = new QToolButton(this);
    chooseLanguage_->setText(QStringLiteral("..."));
    chooseLanguage_->setToolTip(QStringLiteral("Choose a language (Alt+Down)"));
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(language_, 1);
    languageRow->addWidget(chooseLanguage_);
    form->addRow(QStringLiteral("&Language"), languageRow);

    quantity_ = new QSpinBox(this);
    quantity_->setRange(1, 999);
    form->addRow(QStringLiteral("&Quantity"), quantity_);

    // The buddies the rows' labels got name the fields for a screen reader.
    for (QWidget* field : {static_cast<QWidget*>(customer_), static_cast<QWidget*>(country_),
                           static_cast<QWidget*>(language_), static_cast<QWidget*>(quantity_)}) {
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(field))) label->setBuddy(field);
    }
    for (int row = 0; row < form->rowCount(); ++row) {
        auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        QLayoutItem* fieldItem = form->itemAt(row, QFormLayout::FieldRole);
        if (label && fieldItem && fieldItem->layout()) label->setBuddy(fieldItem->layout()->itemAt(0)->widget());
    }

    // The customer: strict, over a million rows in SQLite, the city beside
    // it. Texts are UTF-8, so a width is bytes: 48 hold Παπαδόπουλος, Ελένη.
    customerField_ = new LookupField(
        customer_, LookupData::sqlite(customersDb, "customers",
                                      {DataField::text("name", 48), DataField::text("city", 16),
                                       DataField::text("number", 7)}));
    customerField_->setRelatedField("city", city_);

    // The country, from a CSV file held in memory, its code beside it.
    countryField_ = new LookupField(
        country_, LookupData::csvFile(examples + "/countries.csv",
                                      {DataField::text("name", 44), DataField::text("alpha2", 2),
                                       DataField::text("alpha3", 3), DataField::text("numeric", 3)}));
    countryField_->setRelatedField("alpha2", countryCode_);

    // The language, from a CSV file held in memory: a miss sounds and opens
    // the pick list; the button opens it too, and is there only while the
    // field has the focus.
    const LookupOptions languageOptions =
        LookupOptions().setMissSound(LookupOptions::MissSound::Exclamation).setPickListOnMiss(true);
    languageField_ = new LookupField(
        language_,
        LookupData::csvFile(examples + "/languages.csv",
                            {DataField::text("language", 58), DataField::text("code", 3)}),
        languageOptions);
    languageField_->setLookupButton(chooseLanguage_);

    status_ = new QLabel(this);
    for (LookupField* field : {customerField_, countryField_, languageField_}) {
        if (!field->isValid()) problems_ += field->errorString() + QStringLiteral("\n");
        connect(field, &LookupField::inputRefused, status_, &QLabel::setText);
        connect(field, &LookupField::missed, status_,
                [this](const QString& typed) { status_->setText(QStringLiteral("Nothing begins with ") + typed); });
        connect(field, &LookupField::valueChanged, status_, &QLabel::clear);
        connect(field, &LookupField::storeUnavailable, status_,
                [this](const QString& reason) { status_->setText(QStringLiteral("Cannot read: ") + reason); });
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(status_);
    layout->addWidget(buttons);
    customer_->setMinimumWidth(customer_->fontMetrics().averageCharWidth() * 40);
}

void OrderForm::load(const QString& customer, const QString& country, const QString& language, int quantity) {
    // Each field stands on the record its value names, the related fields
    // beside them follow.
    customerField_->setText(customer);
    countryField_->setText(country);
    languageField_->setText(language);
    quantity_->setValue(quantity);
}

QString OrderForm::summary() const {
    // The form of arg that takes several strings fills %1 to %6 in one pass; the quantity is an
    // integer and needs a call of its own.
    return QStringLiteral("customer=%1 (%2, %3) country=%4 (%5) language=%6 quantity=%7")
        .arg(customer_->text(), city_->text(), customerField_->currentValue("number").toString(), country_->text(),
             countryCode_->text(), language_->text())
        .arg(quantity_->value());
}
