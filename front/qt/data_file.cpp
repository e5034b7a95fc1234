#include "front/qt/data_file.h"

#include <QFileInfo>
#include <algorithm>

#include "sim/import/csv_loader.h"
#include "sim/scenario/scenario_error.h"
#include "sim/scenario/windows1252.h"
#include "sim/scenario/stores_built.h"
#if defined(LOOKUP_WITH_POSTGRES)
#include "standin/postgres/postgres_file.h"
#endif
#if defined(LOOKUP_WITH_SQLITE)
#include "standin/sqlite/sqlite_file.h"
#endif

namespace lookupfield::qt {

LookupData LookupData::strings(const QStringList& values) {
    int width = 1;
    QList<QStringList> rows;
    for (const QString& value : values) {
        width = std::max(width, static_cast<int>(detail::hostBytes(value).size()));
        rows.push_back({value});
    }
    return records({DataField::text(QStringLiteral("value"), width)}, rows);
}

namespace detail {
namespace {

constexpr int kWidestText = 65535;

BoundValue valueOf(const DataField& field) {
    switch (field.type) {
        case DataField::Type::Integer: return BoundValue::makeLong();
        case DataField::Type::Real: return BoundValue::makeReal();
        case DataField::Type::Text: break;
    }
    return BoundValue::makeString(static_cast<uint32_t>(std::clamp(field.width, 1, kWidestText)));
}

#if defined(LOOKUP_WITH_POSTGRES)
// One PostgreSQL connection a database for all the fields of the process.
const std::shared_ptr<standin::postgres::Connections>& databases() {
    static const std::shared_ptr<standin::postgres::Connections> shared = standin::makePostgresConnections();
    return shared;
}
#endif

}  // namespace

std::string hostBytes(const QString& text) {
    std::string bytes;
    for (char32_t c : text.toUcs4()) {
        std::optional<uint8_t> byte = sim::windows1252Byte(c);
        bytes += byte ? static_cast<char>(*byte) : '?';
    }
    return bytes;
}

QString fromHostBytes(std::string_view bytes) { return QString::fromStdString(sim::windows1252ToUtf8(bytes)); }

DataFile openDataFile(const LookupData& data, const LookupOptions& options) {
    DataFile made;
    if (data.fields.isEmpty()) {
        made.error = "the data declares no fields";
        return made;
    }
    long keyField = 0;
    if (!options.key.isEmpty()) {
        keyField = -1;
        for (qsizetype i = 0; i < data.fields.size(); ++i) {
            if (data.fields[i].name == options.key) keyField = static_cast<long>(i);
        }
        if (keyField < 0) {
            made.error = "the data has no field " + options.key.toStdString() + " to look up";
            return made;
        }
    }
    const std::string table = data.table.toStdString();
    // Named as the pick list's title names it: the table, the CSV file.
    std::string name = table;
    if (data.kind == LookupData::Kind::CsvFile) name = QFileInfo(data.location).completeBaseName().toStdString();
    auto file = std::make_shared<KeyedFile>(name.empty() ? std::string("records") : name);
    for (const DataField& field : data.fields) file->addField(field.name.toStdString(), valueOf(field));
    made.key = file->addKey("by" + data.fields[keyField].name.toStdString(), static_cast<size_t>(keyField),
                            options.ignoreCase);
    try {
        switch (data.kind) {
            case LookupData::Kind::Sqlite:
#if defined(LOOKUP_WITH_SQLITE)
                standin::openSqliteTable(*file, data.location.toStdString(), table);
                break;
#else
                made.error = sim::storeNotBuilt("SQLite");
                return made;
#endif
            case LookupData::Kind::Postgres:
#if defined(LOOKUP_WITH_POSTGRES)
                standin::openPostgresTable(*file, databases(), data.location.toStdString(), table);
                break;
#else
                made.error = sim::storeNotBuilt("PostgreSQL");
                return made;
#endif
            case LookupData::Kind::CsvFile:
                sim::loadCsvInto(data.location.toStdString(), *file);
                file->finishFilling();
                break;
            case LookupData::Kind::Rows:
                for (const QStringList& row : data.rows) {
                    file->clearBuffer();
                    for (qsizetype i = 0; i < row.size() && i < data.fields.size(); ++i) {
                        file->field(static_cast<size_t>(i)).assignText(hostBytes(row[i]));
                    }
                    file->appendBuffer();
                }
                file->finishFilling();
                break;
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
