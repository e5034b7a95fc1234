// What a lookup field of a Qt application looks up and how it behaves: the
// records (a SQLite or PostgreSQL table, a CSV file, or rows handed in
// memory), the key, and the field's options. Plain values, copied freely.
// C++17 and Qt only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace lookupfield::qt {

// One field of the records: a text of `width` characters (Windows-1252, as
// the runtime holds texts), or a whole number, or a real number.
struct DataField {
    enum class Type { Text, Integer, Real };
    QString name;
    Type type = Type::Text;
    int width = 0;

    static DataField text(const QString& name, int width) { return {name, Type::Text, width}; }
    static DataField integer(const QString& name) { return {name, Type::Integer, 0}; }
    static DataField real(const QString& name) { return {name, Type::Real, 0}; }
};

// Where the records live. A table made by `lookup-sim import` needs no
// fields declared: the field reads the ones the import made (as
// `lookup-sim describe` prints them); declared, they must fit the table.
// Records in memory are loaded once, when the field attaches.
struct LookupData {
    enum class Kind { Sqlite, Postgres, Store, CsvFile, Rows };
    Kind kind = Kind::Rows;
    QString location;  // the database's path, the connection string or the CSV file
    QString table;
    QList<DataField> fields;
    QList<QStringList> rows;  // Kind::Rows: one text a field, converted as a CSV value is

    static LookupData sqlite(const QString& path, const QString& table, const QList<DataField>& fields = {}) {
        return {Kind::Sqlite, path, table, fields, {}};
    }
    // A libpq connection string or postgresql:// URI; never with a password
    // (libpq takes it from PGPASSFILE, ~/.pgpass or PGPASSWORD).
    static LookupData postgres(const QString& conninfo, const QString& table,
                               const QList<DataField>& fields = {}) {
        return {Kind::Postgres, conninfo, table, fields, {}};
    }
    // A store of the runtime's registry by name: `sqlite:PATH`,
    // `postgres:CONNINFO`, or one a host registered itself.
    static LookupData store(const QString& name, const QString& table, const QList<DataField>& fields = {}) {
        return {Kind::Store, name, table, fields, {}};
    }
    // The CSV file's first row names the fields, in the order given here.
    static LookupData csvFile(const QString& path, const QList<DataField>& fields) {
        return {Kind::CsvFile, path, {}, fields, {}};
    }
    static LookupData records(const QList<DataField>& fields, const QList<QStringList>& rows) {
        return {Kind::Rows, {}, {}, fields, rows};
    }
    // One text field, `value`, as wide as the longest of the strings.
    static LookupData strings(const QStringList& values);
};

struct LookupOptions {
    // The field the entry looks up, and whether its order ignores letter
    // case; the first field of the data when empty.
    QString key;
    bool ignoreCase = true;
    // Strict: a key that leads to no record is refused. Free: any text stays.
    bool strict = true;
    enum class MissSound { None, Default, Hand, Question, Exclamation, Asterisk };
    MissSound missSound = MissSound::None;
    // A strict field opens the pick list when nothing begins with the text.
    bool pickListOnMiss = false;
    // Up and Down step to the next key value rather than the next record.
    bool stepByKeyValue = false;
    // The lookup button, when the field has one: disabled or hidden while
    // the focus is neither on the entry nor on it, or always on.
    enum class ButtonMode { DisabledOffFocus, HiddenOffFocus, AlwaysOn };
    ButtonMode buttonMode = ButtonMode::HiddenOffFocus;
};

// One record as a pick list shows it.
struct PickRecord {
    qint64 id = 0;        // what the pick list hands back to choose it
    QStringList values;   // a text a field, in the data's field order
};

// What an application's own pick list is given: the records in the key's
// order, read as it asks for them, and the entry's text.
class PickRequest {
  public:
    struct Source;
    explicit PickRequest(std::shared_ptr<Source> source) : source_(std::move(source)) {}

    QString current() const;
    QStringList fieldNames() const;
    // Up to `count` records in the key's order, from the one whose key is
    // `from` (letter case ignored as the key ignores it), else from the first.
    QList<PickRecord> records(const QString& from, int count) const;

  private:
    std::shared_ptr<Source> source_;
};

// Chooses a record (its id) or cancels (nothing). It may show a dialog of
// its own; the field waits for it.
using PickList = std::function<std::optional<qint64>(const PickRequest&)>;

}  // namespace lookupfield::qt
