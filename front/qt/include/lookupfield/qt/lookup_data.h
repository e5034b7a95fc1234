// What a lookup field of a Qt application looks up and how it behaves: the
// records (a SQLite or PostgreSQL table, a CSV file, or rows handed in
// memory), the key, and the field's options. Values, copied freely (they
// share their data until one of the copies changes).
// C++17 and Qt only.
#pragma once

#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "lookupfield/qt/lookupfield_qt_export.h"

namespace lookupfield::qt {

// One field of the records: a text of `width` characters (Windows-1252, as
// the runtime holds texts), or a whole number, or a real number.
class LOOKUPFIELD_QT_EXPORT DataField {
  public:
    enum class Type { Text, Integer, Real };

    DataField();
    DataField(const QString& name, Type type, int width = 0);
    DataField(const DataField& other);
    DataField(DataField&& other) noexcept;
    DataField& operator=(const DataField& other);
    DataField& operator=(DataField&& other) noexcept;
    ~DataField();

    static DataField text(const QString& name, int width) { return {name, Type::Text, width}; }
    static DataField integer(const QString& name) { return {name, Type::Integer, 0}; }
    static DataField real(const QString& name) { return {name, Type::Real, 0}; }

    QString name() const;
    Type type() const;
    int width() const;  // a text's characters; 0 for numbers

  private:
    class Private;
    QSharedDataPointer<Private> d;
};

// Where the records live. A table made by `lookup-sim import` needs no
// fields declared: the field reads the ones the import made (as
// `lookup-sim describe` prints them); declared, they must fit the table.
// Records in memory are loaded once, when the field attaches.
class LOOKUPFIELD_QT_EXPORT LookupData {
  public:
    enum class Kind { Sqlite, Postgres, Store, CsvFile, Rows };

    LookupData();  // no records
    LookupData(const LookupData& other);
    LookupData(LookupData&& other) noexcept;
    LookupData& operator=(const LookupData& other);
    LookupData& operator=(LookupData&& other) noexcept;
    ~LookupData();

    static LookupData sqlite(const QString& path, const QString& table, const QList<DataField>& fields = {});
    // A libpq connection string or postgresql:// URI; never with a password
    // (libpq takes it from PGPASSFILE, ~/.pgpass or PGPASSWORD).
    static LookupData postgres(const QString& conninfo, const QString& table, const QList<DataField>& fields = {});
    // A store of the runtime's registry by name: `sqlite:PATH`,
    // `postgres:CONNINFO`, or one a host registered itself.
    static LookupData store(const QString& name, const QString& table, const QList<DataField>& fields = {});
    // The CSV file's first row names the fields, in the order given here.
    static LookupData csvFile(const QString& path, const QList<DataField>& fields);
    // One text a field a row, converted as a CSV value is.
    static LookupData records(const QList<DataField>& fields, const QList<QStringList>& rows);
    // One text field, `value`, as wide as the longest of the strings.
    static LookupData strings(const QStringList& values);

    Kind kind() const;
    QString location() const;  // the database's path, the connection string or the CSV file
    QString table() const;
    QList<DataField> fields() const;
    QList<QStringList> rows() const;

  private:
    LookupData(Kind kind, const QString& location, const QString& table, const QList<DataField>& fields,
               const QList<QStringList>& rows);
    class Private;
    QSharedDataPointer<Private> d;
};

// How a field behaves. Each setter returns the options, so that they chain:
//     LookupOptions().setMissSound(LookupOptions::MissSound::Exclamation).setPickListOnMiss(true)
// A field's options can also change while it runs (LookupField's properties).
class LOOKUPFIELD_QT_EXPORT LookupOptions {
    Q_GADGET

  public:
    enum class MissSound { None, Default, Hand, Question, Exclamation, Asterisk };
    Q_ENUM(MissSound)
    // The lookup button, when the field has one: disabled or hidden while
    // the focus is neither on the entry nor on it, or always on.
    enum class ButtonMode { DisabledOffFocus, HiddenOffFocus, AlwaysOn };
    Q_ENUM(ButtonMode)

    LookupOptions();
    LookupOptions(const LookupOptions& other);
    LookupOptions(LookupOptions&& other) noexcept;
    LookupOptions& operator=(const LookupOptions& other);
    LookupOptions& operator=(LookupOptions&& other) noexcept;
    ~LookupOptions();

    // The field the entry looks up, and whether its order ignores letter
    // case; the first field of the data when empty. Default: empty, true.
    QString key() const;
    LookupOptions& setKey(const QString& field);
    bool ignoreCase() const;
    LookupOptions& setIgnoreCase(bool ignore);
    // Strict (the default): a key that leads to no record is refused.
    // Free: any text stays.
    bool isStrict() const;
    LookupOptions& setStrict(bool strict);
    // The sound of a miss; None by default.
    MissSound missSound() const;
    LookupOptions& setMissSound(MissSound sound);
    // A strict field opens the pick list when nothing begins with the text.
    bool pickListOnMiss() const;
    LookupOptions& setPickListOnMiss(bool open);
    // Up and Down step to the next key value rather than the next record.
    bool stepByKeyValue() const;
    LookupOptions& setStepByKeyValue(bool byValue);
    // HiddenOffFocus by default.
    ButtonMode buttonMode() const;
    LookupOptions& setButtonMode(ButtonMode mode);

    friend LOOKUPFIELD_QT_EXPORT bool operator==(const LookupOptions& a, const LookupOptions& b);
    friend bool operator!=(const LookupOptions& a, const LookupOptions& b) { return !(a == b); }

  private:
    class Private;
    QSharedDataPointer<Private> d;
};

// One record as a pick list shows it.
class LOOKUPFIELD_QT_EXPORT PickRecord {
  public:
    PickRecord();
    PickRecord(qint64 id, const QStringList& values);
    PickRecord(const PickRecord& other);
    PickRecord(PickRecord&& other) noexcept;
    PickRecord& operator=(const PickRecord& other);
    PickRecord& operator=(PickRecord&& other) noexcept;
    ~PickRecord();

    // What the pick list hands back to choose it: the id LookupField's
    // currentRecordId(), currentRecordChanged and recordPicked give.
    qint64 id() const;
    QStringList values() const;  // a text a field, in the data's field order

  private:
    class Private;
    QSharedDataPointer<Private> d;
};

// What an application's own pick list is given: the records in the key's
// order, read as it asks for them, and the entry's text. Good for the call
// of the pick list only.
class LOOKUPFIELD_QT_EXPORT PickRequest {
  public:
    struct Source;
    explicit PickRequest(std::shared_ptr<Source> source);

    QString current() const;
    QStringList fieldNames() const;
    // Up to `count` records in the key's order, from the first whose key is
    // at or after `from` (letter case ignored as the key ignores it; an
    // empty `from`: from the first record). A prefix opens the list near
    // what was typed; past the last key, nothing.
    QList<PickRecord> records(const QString& from, int count) const;

  private:
    std::shared_ptr<Source> source_;
};

// Chooses a record (its id) or cancels (nothing). It may show a dialog of
// its own; the field waits for it.
using PickList = std::function<std::optional<qint64>(const PickRequest&)>;

}  // namespace lookupfield::qt

Q_DECLARE_METATYPE(lookupfield::qt::LookupOptions)
