#include "front/qt/data_file.h"

#include <QFileInfo>
#include <algorithm>

#include "engine/csv_loader.h"
#include "engine/host_text.h"
#include "engine/stores_built.h"
#include "standin/keyed/record_store.h"
#include "standin/keyed/store_registry.h"

namespace lookupfield::qt {

namespace detail {
namespace {

constexpr int kWidestText = 65535;

BoundValue valueOf(const DataField& field) {
    switch (field.type()) {
        case DataField::Type::Integer: return BoundValue::makeLong();
        case DataField::Type::Real: return BoundValue::makeReal();
        case DataField::Type::Text: break;
    }
    return BoundValue::makeString(static_cast<uint32_t>(std::clamp(field.width(), 1, kWidestText)));
}

// What the fields of the process share on each store (the PostgreSQL
// store's connections, one a database).
standin::FormStores& processStores() {
    // Made on the first call and kept until the process ends, so files opened later share it.
    static standin::FormStores stores;
    return stores;
}

const standin::StoreKind* storeOf(const LookupData& data, std::string& location, std::string& error) {
    std::string_view scheme = "memory";
    location = data.location().toStdString();
    if (data.kind() == LookupData::Kind::Sqlite) scheme = "sqlite";
    if (data.kind() == LookupData::Kind::Postgres) scheme = "postgres";
    if (data.kind() == LookupData::Kind::Store) {
        std::optional<standin::StoreName> named = standin::parseStoreName(location);
        if (!named) {
            error = "no store of this build is named by the data's store name";
            return nullptr;
        }
        location = named->location;
        return named->kind;
    }
    const standin::StoreKind* kind = standin::findStore(scheme);
    if (kind == nullptr) error = engine::storeNotBuilt(scheme == "sqlite" ? "SQLite" : "PostgreSQL");
    return kind;
}

// The fields a table was made with, as `lookup-sim describe` prints them.
QList<DataField> describedFields(const standin::StoreKind& kind, const std::string& location,
                                 const std::string& table) {
    QList<DataField> fields;
    for (const standin::FieldSpec& spec : kind.describe(location, table).fields) {
        const QString name = QString::fromStdString(spec.name);
        if (spec.type == standin::ValueType::Long) {
            fields << DataField::integer(name);
        } else if (spec.type == standin::ValueType::Real) {
            fields << DataField::real(name);
        } else {
            // Whatever is neither Long nor Real is declared as text with the table's own width.
            fields << DataField::text(name, static_cast<int>(spec.width));
        }
    }
    return fields;
}

}  // namespace

QStringList fieldNamesOf(const KeyedFile& file) {
    QStringList names;
    for (size_t i = 0; i < file.fieldCount(); ++i) names << QString::fromStdString(file.fieldName(i));
    return names;
}

std::string hostBytes(const QString& text) {
    const QList<uint> characters = text.toUcs4();
    std::u32string unicode;
    unicode.reserve(static_cast<size_t>(characters.size()));
    for (uint c : characters) unicode += static_cast<char32_t>(c);
    return engine::hostBytesOf(unicode, chosenCharset());
}

DataFile openDataFile(const LookupData& data, const LookupOptions& options) {
    fixCharacterSet();
    DataFile made;
    const bool table = data.kind() == LookupData::Kind::Sqlite || data.kind() == LookupData::Kind::Postgres ||
                       data.kind() == LookupData::Kind::Store;
    std::string location;
    const standin::StoreKind* kind = nullptr;
    QList<DataField> fields = data.fields();
    try {
        if (table) {
            kind = storeOf(data, location, made.error);
            if (kind == nullptr) return made;
            // Without declared fields, the table's own, as it was made.
            if (fields.isEmpty()) fields = describedFields(*kind, location, data.table().toStdString());
        }
    } catch (const std::exception& e) {
        made.error = e.what();
        return made;
    }
    if (fields.isEmpty()) {
        made.error = "the data declares no fields";
        return made;
    }
    long keyField = 0;
    if (!options.key().isEmpty()) {
        keyField = -1;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields[i].name() == options.key()) keyField = static_cast<long>(i);
        }
        if (keyField < 0) {
            made.error = "the data has no field " + options.key().toStdString() + " to look up";
            return made;
        }
    }
    const std::string tableName = data.table().toStdString();
    // Named as the pick list's title names it: the table, the CSV file.
    std::string name = tableName;
    if (data.kind() == LookupData::Kind::CsvFile) name = QFileInfo(data.location()).completeBaseName().toStdString();
    auto file = std::make_shared<KeyedFile>(name.empty() ? std::string("records") : name);
    for (const DataField& field : fields) file->addField(field.name().toStdString(), valueOf(field));
    made.key = file->addKey("by" + fields[keyField].name().toStdString(), static_cast<size_t>(keyField),
                            options.ignoreCase());
    try {
        if (table) {
            kind->open(*file, location, tableName, processStores());
        } else if (data.kind() == LookupData::Kind::CsvFile) {
            engine::loadCsvInto(data.location().toStdString(), *file);
            file->finishFilling();
        } else {
            for (const QStringList& row : data.rows()) {
                file->clearBuffer();
                for (qsizetype i = 0; i < row.size() && i < fields.size(); ++i) {
                    file->field(static_cast<size_t>(i)).assignText(hostBytes(row[i]));
                }
                file->appendBuffer();
            }
            file->finishFilling();
        }
    } catch (const std::exception& e) {
        made.key = nullptr;
        made.error = e.what();
        return made;
    }
    file->clearBuffer();
    made.file = std::move(file);
    return made;
}

}  // namespace detail
}  // namespace lookupfield::qt
