// A type-ahead lookup field on a line edit an application already has (made
// in code or loaded from a Designer form). As the person types, the entry
// completes to the first record whose key begins with the text, the
// completed tail selected; Up and Down step through the records; an
// optional related field shows another field of the record found; an
// optional push or tool button opens the pick list (Alt+Down while the
// entry has focus). The behaviour is the lookup library's own, through the
// stand-in runtime: the field turns the line edit's key, mouse, focus,
// input-method, clipboard and context-menu events into the runtime's and
// draws the line edit from what the runtime holds. Several fields may live
// in one window and in several windows at once; the tab order stays the
// application's.
//
//     #include <lookupfield/qt/LookupField>
//     auto* country = new lookupfield::qt::LookupField(ui->country,
//         lookupfield::qt::LookupData::sqlite("shop.db", "countries",
//             {DataField::text("name", 44), DataField::text("code", 2)}));
//     country->setRelatedField("code", ui->countryCode);   // a QLineEdit, a QLabel...
//     country->setLookupButton(ui->chooseCountry);
//     country->setText(order.country);                     // loading a record
//
// C++17 and Qt 6 Widgets only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "lookupfield/qt/lookup_data.h"
#include "lookupfield/qt/lookupfield_qt_export.h"

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace lookupfield::qt {

class LOOKUPFIELD_QT_EXPORT LookupField : public QObject {
    Q_OBJECT
    // The entry's value: what the line edit shows, without the blanks typed
    // after it. The user property, so that QDataWidgetMapper and bindings
    // read and write it.
    Q_PROPERTY(QString text READ text WRITE setText RESET clear NOTIFY textChanged USER true)
    Q_PROPERTY(QString relatedText READ relatedText NOTIFY relatedChanged)
    Q_PROPERTY(qint64 currentRecordId READ currentRecordId NOTIFY currentRecordChanged)
    Q_PROPERTY(bool valid READ isValid NOTIFY validChanged)
    // The options, each changeable while the field runs.
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY optionsChanged)
    Q_PROPERTY(bool ignoreCase READ ignoreCase WRITE setIgnoreCase NOTIFY optionsChanged)
    Q_PROPERTY(bool strict READ isStrict WRITE setStrict NOTIFY optionsChanged)
    Q_PROPERTY(lookupfield::qt::LookupOptions::MissSound missSound READ missSound WRITE setMissSound NOTIFY optionsChanged)
    Q_PROPERTY(bool pickListOnMiss READ pickListOnMiss WRITE setPickListOnMiss NOTIFY optionsChanged)
    Q_PROPERTY(bool stepByKeyValue READ stepByKeyValue WRITE setStepByKeyValue NOTIFY optionsChanged)
    Q_PROPERTY(lookupfield::qt::LookupOptions::ButtonMode buttonMode READ buttonMode WRITE setButtonMode NOTIFY optionsChanged)

  public:
    using MissSound = LookupOptions::MissSound;
    using ButtonMode = LookupOptions::ButtonMode;

    // The character set the runtime keeps the texts of every lookup field
    // of the process in: UTF-8 (any language), or Windows-1252 (the form
    // runtime's own, for tables made in it). A table records the set it was
    // made in, and a field over a table of the other set is not valid
    // (errorString() names the import that makes it again).
    enum class CharacterSet { Utf8, Windows1252 };
    Q_ENUM(CharacterSet)
    // UTF-8 unless the application chooses otherwise before its first
    // field opens its records; from then on it stays, and choosing another
    // returns false.
    static bool setCharacterSet(CharacterSet set);
    static CharacterSet characterSet();

    // Attaches to `edit` (and is a child of it unless `parent` is given):
    // from now on the line edit shows what the field holds, starting with
    // the text it had. When the data cannot be opened, the field is not
    // valid: errorString() says why, and the line edit is left as it was.
    LookupField(QLineEdit* edit, const LookupData& data, const LookupOptions& options = {},
                QObject* parent = nullptr);
    ~LookupField() override;

    bool isValid() const;
    QString errorString() const;
    QLineEdit* lineEdit() const;
    LookupData data() const;
    // The data looked up from now on; the text stays. False (and the data
    // as it was) when the new data cannot be opened: errorString() says why.
    bool setData(const LookupData& data);

    // The field of the record found that goes into a second variable,
    // shown in `shownIn` when given (any widget with a text property: a
    // QLineEdit, a QLabel...), and handed out by relatedChanged either way.
    void setRelatedField(const QString& field, QWidget* shownIn = nullptr);
    QString relatedField() const;
    // The button that opens the pick list; it is shown, hidden, enabled or
    // disabled as the focus moves, as the button mode says.
    void setLookupButton(QAbstractButton* button);
    // The application's own pick list instead of the default dialog; an
    // empty one brings the default back.
    void setPickList(PickList pickList);

    QString text() const;
    QString relatedText() const;
    // The record the entry stands on (its id as a PickRecord's), 0 when the
    // entry shows no record's key (empty, free text, a value set that is no
    // key). currentRecord() holds its values by field name.
    qint64 currentRecordId() const;
    QVariantMap currentRecord() const;
    QVariant currentValue(const QString& field) const;
    QStringList fieldNames() const;
    // The library's typing state, as `lookup-sim run` shows it
    // (`state positioned=... missSound=...`), for diagnosis.
    QString libraryState() const;

    LookupOptions options() const;
    void setOptions(const LookupOptions& options);
    QString key() const;
    void setKey(const QString& field);
    bool ignoreCase() const;
    void setIgnoreCase(bool ignore);
    bool isStrict() const;
    void setStrict(bool strict);
    MissSound missSound() const;
    void setMissSound(MissSound sound);
    bool pickListOnMiss() const;
    void setPickListOnMiss(bool open);
    bool stepByKeyValue() const;
    void setStepByKeyValue(bool byValue);
    ButtonMode buttonMode() const;
    void setButtonMode(ButtonMode mode);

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
    // The person changed the text (a key, a paste, a cut, a pick), not
    // the application: as QLineEdit::textEdited.
    void textEdited(const QString& text);
    void relatedChanged(const QString& text);
    // The entry stands on another record, or on none (0), its text the
    // same or not (Down over records of one key).
    void currentRecordChanged(qint64 recordId);
    // A key led to no record (a strict field refused it or opened the pick
    // list); `typed` is the text the key would have made. Not said when
    // the records could not be read (storeUnavailable is).
    void missed(const QString& typed);
    void recordPicked(const QString& text, qint64 recordId);
    void pickCancelled();
    // A key was refused before it reached the field: a character the
    // variable cannot hold (one that does not fit, or that the character
    // set lacks: Windows-1252 has no ł). `message` says so.
    void inputRefused(const QString& message);
    // The records could not be read (a database gone); and again once they can.
    void storeUnavailable(const QString& reason);
    void storeAvailable();
    void optionsChanged();
    void validChanged(bool valid);

  public:
    class Private;

  private:
    std::unique_ptr<Private> d_;
};

}  // namespace lookupfield::qt
