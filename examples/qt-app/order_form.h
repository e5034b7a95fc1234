// The order-entry form: a customer out of a million, the country with its
// code, the language with its pick list, a quantity, OK and Cancel.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QSpinBox;
class QToolButton;
class QLabel;

namespace lookupfield::qt {
class LookupField;
}

class OrderForm : public QDialog {
    Q_OBJECT

  public:
    // `customersDb`: the customers' SQLite table; `examples`: the folder
    // with countries.csv and languages.db.
    OrderForm(const QString& customersDb, const QString& examples, QWidget* parent = nullptr);

    QLineEdit* customerEdit() const { return customer_; }
    // An order saved before, shown for changing.
    void load(const QString& customer, const QString& country, const QString& language, int quantity);
    // One line: what the order holds.
    QString summary() const;
    // Why a field could not be made (a database missing), empty if none.
    QString problems() const { return problems_; }

  private:
    QLineEdit* addRow(const QString& caption, QWidget* field);

    QLineEdit* customer_ = nullptr;
    QLabel* city_ = nullptr;
    QLineEdit* country_ = nullptr;
    QLineEdit* countryCode_ = nullptr;
    QLineEdit* language_ = nullptr;
    QToolButton* chooseLanguage_ = nullptr;
    QSpinBox* quantity_ = nullptr;
    QLabel* status_ = nullptr;
    lookupfield::qt::LookupField* customerField_ = nullptr;
    lookupfield::qt::LookupField* countryField_ = nullptr;
    lookupfield::qt::LookupField* languageField_ = nullptr;
    QString problems_;
};
