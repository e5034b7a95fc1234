// A line edit with a lookup field built in: what a Designer form promotes a
// QLineEdit to (header <lookupfield/qt/LookupLineEdit>), or puts in from the
// widget box with the Qt Designer plug-in. Its data and options are
// properties, so that a .ui file sets them:
//
//     <widget class="lookupfield::qt::LookupLineEdit" name="country">
//       <property name="store"><string>sqlite:shop.db</string></property>
//       <property name="table"><string>countries</string></property>
//       <property name="relatedField"><string>code</string></property>
//     </widget>
//
// The field is made once the data is known (at the next turn of the event
// loop after the properties change, or at once when field() is asked for),
// and made again when the data or the key change; its text stays. In code,
// setData() takes any LookupData (a CSV file, rows in memory).
// C++17 and Qt 6 Widgets only.
#pragma once

#include <QLineEdit>
#include <QString>
#include <memory>

#include "lookupfield/qt/lookup_data.h"
#include "lookupfield/qt/lookupfield_qt_export.h"

class QAbstractButton;

namespace lookupfield::qt {

class LookupField;

class LOOKUPFIELD_QT_EXPORT LookupLineEdit : public QLineEdit {
    Q_OBJECT
    // The records: a store of the runtime's registry by name
    // (`sqlite:PATH`, `postgres:CONNINFO`) and a table `lookup-sim import` made.
    Q_PROPERTY(QString store READ store WRITE setStore NOTIFY dataChanged)
    Q_PROPERTY(QString table READ table WRITE setTable NOTIFY dataChanged)
    // The field of the record found shown beside (relatedWidget) and
    // handed out as relatedText.
    Q_PROPERTY(QString relatedField READ relatedField WRITE setRelatedField NOTIFY dataChanged)
    Q_PROPERTY(QString relatedText READ relatedText NOTIFY relatedChanged)
    Q_PROPERTY(qint64 currentRecordId READ currentRecordId NOTIFY currentRecordChanged)
    Q_PROPERTY(bool valid READ isValid NOTIFY validChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY validChanged)
    // The options, as LookupOptions has them.
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY optionsChanged)
    Q_PROPERTY(bool ignoreCase READ ignoreCase WRITE setIgnoreCase NOTIFY optionsChanged)
    Q_PROPERTY(bool strict READ isStrict WRITE setStrict NOTIFY optionsChanged)
    Q_PROPERTY(lookupfield::qt::LookupOptions::MissSound missSound READ missSound WRITE setMissSound NOTIFY optionsChanged)
    Q_PROPERTY(bool pickListOnMiss READ pickListOnMiss WRITE setPickListOnMiss NOTIFY optionsChanged)
    Q_PROPERTY(bool stepByKeyValue READ stepByKeyValue WRITE setStepByKeyValue NOTIFY optionsChanged)
    Q_PROPERTY(lookupfield::qt::LookupOptions::ButtonMode buttonMode READ buttonMode WRITE setButtonMode NOTIFY optionsChanged)

  public:
    explicit LookupLineEdit(QWidget* parent = nullptr);
    ~LookupLineEdit() override;

    // The field inside, made now if its data is known; null without data.
    LookupField* field();
    bool isValid() const;
    QString errorString() const;

    QString store() const;
    void setStore(const QString& name);
    QString table() const;
    void setTable(const QString& table);
    // Any data (the store and table properties then stay as they are).
    void setData(const LookupData& data);
    LookupData data() const;

    QString relatedField() const;
    void setRelatedField(const QString& field);
    // Where the related field shows (any widget with a text property).
    void setRelatedWidget(QWidget* widget);
    void setLookupButton(QAbstractButton* button);
    void setPickList(PickList pickList);
    QString relatedText() const;
    qint64 currentRecordId() const;

    LookupOptions options() const;
    void setOptions(const LookupOptions& options);
    QString key() const;
    void setKey(const QString& field);
    bool ignoreCase() const;
    void setIgnoreCase(bool ignore);
    bool isStrict() const;
    void setStrict(bool strict);
    LookupOptions::MissSound missSound() const;
    void setMissSound(LookupOptions::MissSound sound);
    bool pickListOnMiss() const;
    void setPickListOnMiss(bool open);
    bool stepByKeyValue() const;
    void setStepByKeyValue(bool byValue);
    LookupOptions::ButtonMode buttonMode() const;
    void setButtonMode(LookupOptions::ButtonMode mode);

  Q_SIGNALS:
    void dataChanged();
    void optionsChanged();
    void validChanged(bool valid);
    void relatedChanged(const QString& text);
    void currentRecordChanged(qint64 recordId);
    void missed(const QString& typed);
    void recordPicked(const QString& text, qint64 recordId);

  private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace lookupfield::qt
