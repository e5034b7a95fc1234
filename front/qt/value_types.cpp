// The value types of lookup_data.h: their data behind a shared pointer, so
// that they can grow without an application being built again.
#include <algorithm>

#include "front/qt/data_file.h"
#include "lookupfield/qt/lookup_data.h"

namespace lookupfield::qt {

// Copies share one Private until a copy changes (QSharedDataPointer).
#define LOOKUPFIELD_QT_VALUE_TYPE(Type)                                    \
    Type::Type(const Type& other) = default;                              \
    Type::Type(Type&& other) noexcept = default;                          \
    Type& Type::operator=(const Type& other) = default;                   \
    Type& Type::operator=(Type&& other) noexcept = default;               \
    Type::~Type() = default;

// QSharedData carries the reference count that QSharedDataPointer works with. A field added here
// needs no change to the public class, whose objects hold just the pointer.
class DataField::Private : public QSharedData {
  public:
    QString name;
    Type type = Type::Text;
    int width = 0;
};

DataField::DataField() : d(new Private) {}
// The new Private has no other owner yet, so these writes copy nothing. Name and width are stored
// as given, without a check.
DataField::DataField(const QString& name, Type type, int width) : d(new Private) {
    d->name = name;
    d->type = type;
    d->width = width;
}
// Expanded below the Private class because destroying or copying the pointer needs the complete
// type. A moved-from object holds a null pointer, so it may only be assigned to or destroyed, not
// asked for its values.
LOOKUPFIELD_QT_VALUE_TYPE(DataField)
QString DataField::name() const { return d->name; }
DataField::Type DataField::type() const { return d->type; }
int DataField::width() const { return d->width; }

class LookupData::Private : public QSharedData {
  public:
    Kind kind = Kind::Rows;
    // What it holds depends on kind: a path for Sqlite and CsvFile, the connection string for
    // Postgres, a name for Store, and nothing for Rows.
    QString location;
    QString table;
    QList<DataField> fields;
    // Filled by records() and strings(); the factories for stored data leave it empty. Each inner
    // list is one record, its values in the order of fields.
    QList<QStringList> rows;
};

LookupData::LookupData() : d(new Private) {}
LookupData::LookupData(Kind kind, const QString& location, const QString& table, const QList<DataField>& fields,
                       const QList<QStringList>& rows)
    : d(new Private) {
    d->kind = kind;
    d->location = location;
    d->table = table;
    d->fields = fields;
    d->rows = rows;
}
LOOKUPFIELD_QT_VALUE_TYPE(LookupData)

LookupData LookupData::sqlite(const QString& path, const QString& table, const QList<DataField>& fields) {
    // The braces call the five-argument constructor. Nothing is opened here, so a wrong path or
    // table does not show at this point.
    return {Kind::Sqlite, path, table, fields, {}};
}
LookupData LookupData::postgres(const QString& conninfo, const QString& table, const QList<DataField>& fields) {
    return {Kind::Postgres, conninfo, table, fields, {}};
}
LookupData LookupData::store(const QString& name, const QString& table, const QList<DataField>& fields) {
    return {Kind::Store, name, table, fields, {}};
}
LookupData LookupData::csvFile(const QString& path, const QList<DataField>& fields) {
    return {Kind::CsvFile, path, {}, fields, {}};
}
LookupData LookupData::records(const QList<DataField>& fields, const QList<QStringList>& rows) {
    return {Kind::Rows, {}, {}, fields, rows};
}
LookupData LookupData::strings(const QStringList& values) {
    // Starts at 1 so that an empty list, or one of empty strings, still gives a field with room
    // for a character.
    int width = 1;
    QList<QStringList> rows;
    for (const QString& value : values) {
        // Measured in the bytes hostBytes gives, not in QString's code units, since a character
        // may take several bytes. France, Germany and Ghana take the width from 1 to 6, then 7,
        // where it stays.
        width = std::max(width, static_cast<int>(detail::hostBytes(value).size()));
        rows.push_back({value});
    }
    return records({DataField::text(QStringLiteral("value"), width)}, rows);
}

LookupData::Kind LookupData::kind() const { return d->kind; }
QString LookupData::location() const { return d->location; }
QString LookupData::table() const { return d->table; }
QList<DataField> LookupData::fields() const { return d->fields; }
QList<QStringList> LookupData::rows() const { return d->rows; }

class LookupOptions::Private : public QSharedData {
  public:
    QString key;
    bool ignoreCase = true;
    bool strict = true;
    MissSound missSound = MissSound::None;
    bool pickListOnMiss = false;
    bool stepByKeyValue = false;
    ButtonMode buttonMode = ButtonMode::HiddenOffFocus;
};

LookupOptions::LookupOptions() : d(new Private) {}
LOOKUPFIELD_QT_VALUE_TYPE(LookupOptions)

QString LookupOptions::key() const { return d->key; }
LookupOptions& LookupOptions::setKey(const QString& field) {
    // Writing through the non-const pointer first clones a Private that other copies share, so
    // they keep their old key. The other setters rely on the same.
    d->key = field;
    return *this;
}
bool LookupOptions::ignoreCase() const { return d->ignoreCase; }
LookupOptions& LookupOptions::setIgnoreCase(bool ignore) {
    d->ignoreCase = ignore;
    return *this;
}
bool LookupOptions::isStrict() const { return d->strict; }
LookupOptions& LookupOptions::setStrict(bool strict) {
    d->strict = strict;
    return *this;
}
LookupOptions::MissSound LookupOptions::missSound() const { return d->missSound; }
LookupOptions& LookupOptions::setMissSound(MissSound sound) {
    d->missSound = sound;
    return *this;
}
bool LookupOptions::pickListOnMiss() const { return d->pickListOnMiss; }
LookupOptions& LookupOptions::setPickListOnMiss(bool open) {
    d->pickListOnMiss = open;
    return *this;
}
bool LookupOptions::stepByKeyValue() const { return d->stepByKeyValue; }
LookupOptions& LookupOptions::setStepByKeyValue(bool byValue) {
    d->stepByKeyValue = byValue;
    return *this;
}
LookupOptions::ButtonMode LookupOptions::buttonMode() const { return d->buttonMode; }
LookupOptions& LookupOptions::setButtonMode(ButtonMode mode) {
    d->buttonMode = mode;
    return *this;
}

// Reads through const references, so comparing detaches neither side. A new option must be added
// to this chain, or two sets that differ only in it compare equal.
bool operator==(const LookupOptions& a, const LookupOptions& b) {
    const LookupOptions::Private& x = *a.d;
    const LookupOptions::Private& y = *b.d;
    return x.key == y.key && x.ignoreCase == y.ignoreCase && x.strict == y.strict && x.missSound == y.missSound &&
           x.pickListOnMiss == y.pickListOnMiss && x.stepByKeyValue == y.stepByKeyValue &&
           x.buttonMode == y.buttonMode;
}

class PickRecord::Private : public QSharedData {
  public:
    qint64 id = 0;
    QStringList values;
};

PickRecord::PickRecord() : d(new Private) {}
// The values carry no field names, so a reader has to know their order.
PickRecord::PickRecord(qint64 id, const QStringList& values) : d(new Private) {
    d->id = id;
    d->values = values;
}
LOOKUPFIELD_QT_VALUE_TYPE(PickRecord)
qint64 PickRecord::id() const { return d->id; }
QStringList PickRecord::values() const { return d->values; }

}  // namespace lookupfield::qt
