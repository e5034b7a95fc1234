// A type-ahead lookup field on a line edit an application already has (made
// in code or loaded from a Designer form). As the person types, the entry
// completes to the first record whose key begins with the text, the
// completed tail selected; Up and Down step through the records; an
// optional related field shows another field of the record found; an
// optional push or tool button opens the pick list (Alt+Down while the
// entry has focus). The behaviour is the lookup library's own, through the
// stand-in runtime: the field turns the line edit's key, mouse, focus,
// input-method and clipboard events into the runtime's and draws the line
// edit from what the runtime holds. Several fields may live in one window
// and in several windows at once; the tab order stays the application's.
//
//     auto* country = new lookupfield::qt::LookupField(ui->country,
//         lookupfield::qt::LookupData::sqlite("shop.db", "countries",
//             {DataField::text("name", 44), DataField::text("code", 2)}));
//     country->setRelatedField("code", ui->countryCode);
//     country->setLookupButton(ui->chooseCountry);
//
// C++17 and Qt 6 Widgets only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "front/qt/lookup_data.h"

class QAbstractButton;
class QLineEdit;

namespace lookupfield::qt {

class LookupField : public QObject {
    Q_OBJECT

  public:
    // Attaches to `edit` (and is a child of it unless `parent` is given):
    // from now on the line edit shows what the field holds. When the data
    // cannot be opened, the field is not valid: errorString() says why, and
    // the line edit is left as it was.
    LookupField(QLineEdit* edit, const LookupData& data, const LookupOptions& options = {},
                QObject* parent = nullptr);
    ~LookupField() override;

    bool isValid() const;
    QString errorString() const;
    QLineEdit* lineEdit() const;

    // The field of the record found that goes into a second variable,
    // shown in `shownIn` when given (handed out by relatedChanged either way).
    void setRelatedField(const QString& field, QLineEdit* shownIn = nullptr);
    // The button that opens the pick list; it is shown, hidden, enabled or
    // disabled as the focus moves, as the button mode says.
    void setLookupButton(QAbstractButton* button);
    // The application's own pick list instead of the default dialog; an
    // empty one brings the default back.
    void setPickList(PickList pickList);

    // The entry's text, and the related field's.
    QString text() const;
    // The record the entry stands on (the id a pick list hands back; the
    // same for the records of a PickRequest), 0 when it stands on none.
    qint64 currentRecordId() const;
    QString relatedText() const;
    // The record the entry stands on, as the last completion, step or pick
    // read it: one value a field name. Empty while the entry is empty.
    QVariantMap currentRecord() const;
    QVariant currentValue(const QString& field) const;
    QStringList fieldNames() const;
    // The library's typing state, as `lookup-sim run` shows it
    // (`state positioned=... missSound=...`), for diagnosis.
    QString libraryState() const;

  public Q_SLOTS:
    // The entry's value, set by the application (loading a record, a form
    // reset): the line edit shows it, the field stands on the record whose
    // key it is, with its related field, or on none. QLineEdit::setText and
    // clear() on the line edit itself do the same.
    void setText(const QString& text);
    void clear();

  Q_SIGNALS:
    // The entry's text changed: completed, stepped, picked, typed or set.
    void textChanged(const QString& text);
    void valueChanged(const QString& text);  // the same, under its first name
    // The entry stands on another record (or on none: 0), the text the same or not.
    void currentRecordChanged(qint64 recordId);
    void relatedChanged(const QString& text);
    // A key led to no record (a strict field refused it or opened the pick
    // list); `typed` is the text the key would have made.
    void missed(const QString& typed);
    void recordPicked(const QString& text, qint64 recordId);
    void pickCancelled();
    // A key was refused before it reached the field: a character the
    // runtime's character set (Windows-1252) lacks. `message` says so.
    void inputRefused(const QString& message);
    // The records could not be read (a database gone); and again once they can.
    void storeUnavailable(const QString& reason);
    void storeAvailable();

  public:
    struct Private;

  private:
    std::unique_ptr<Private> d_;
};

}  // namespace lookupfield::qt
