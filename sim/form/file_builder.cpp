/*
 * Declares a keyed file's fields and keys, decides where its records live, then fills or opens
 * that place. A file declared in memory can be moved to SQLite or Postgres by the run's store
 * choice, while one that names its own database keeps it. Store errors and unreadable CSV files
 * leave as ScenarioError with a line of the scenario.
 */
#include "sim/form/file_builder.h"

#include <filesystem>

#include "sim/import/csv_loader.h"
#include "sim/scenario/scenario_error.h"
#include "sim/scenario/values.h"
#include "standin/postgres/postgres_file.h"
#include "standin/sqlite/sqlite_file.h"

namespace sim {
namespace {

// Sources are taken in declared order, so CSV files and `record` lines keep their relative places.
// finishFilling comes once, after the last source, even when there are no sources.
void fill(KeyedFile& file, const FileDecl& decl, const std::string& scenarioPath) {
    for (const RecordSource& source : decl.records) {
        if (source.csvPath) {
            try {
                loadCsvInto(*source.csvPath, file);
            } catch (const CsvUnreadable& e) {
                // Only an unreadable CSV file is blamed on the scenario line that names it. A
                // ScenarioError from the loader is not caught here and keeps the line it carries.
                throw ScenarioError(scenarioPath, source.line, e.what());
            }
            continue;
        }
        for (size_t i = 0; i < source.values.size(); ++i) assignLiteral(file.field(i), source.values[i]);
        file.appendBuffer();
    }
    file.finishFilling();
}

// The line a store's complaint is about: the field's or key's, else the file's.
int lineOf(const standin::StoreError& e, const FileDecl& decl) {
    // The index is checked before use: with two fields, index 1 gives the second field's line,
    // while index 2 falls through to the file's line.
    if (e.part == standin::StoreError::Part::Field && e.index < decl.fields.size()) return decl.fields[e.index].line;
    if (e.part == standin::StoreError::Part::Key && e.index < decl.keys.size()) return decl.keys[e.index].line;
    return decl.line;
}

}  // namespace

std::shared_ptr<KeyedFile> buildFile(const FileDecl& decl, const std::string& scenarioPath,
                                     const StoreChoice& choice) {
    auto file = std::make_shared<KeyedFile>(decl.name);
    for (const FieldDecl& field : decl.fields) file->addField(field.name, makeValue(field.declared));
    for (const KeyDecl& key : decl.keys) file->addKey(key.name, key.field, key.nocase);

    std::string database;
    std::string table = decl.storage.table;
    if (decl.storage.kind == FileStorage::Kind::Sqlite) {
        database = decl.storage.location;
    } else if (decl.storage.kind == FileStorage::Kind::Memory && choice.kind == StoreChoice::Kind::Sqlite) {
        // Folder `out` and a file named `customer` give `out/customer.db`, one database per
        // declared name.
        database = (std::filesystem::path(choice.folder) / (decl.name + ".db")).string();
    }
    const bool onPostgres = decl.storage.kind == FileStorage::Kind::Postgres ||
                            (decl.storage.kind == FileStorage::Kind::Memory && choice.kind == StoreChoice::Kind::Postgres);
    try {
        if (onPostgres) {
            const bool declared = decl.storage.kind == FileStorage::Kind::Postgres;
            const std::string& conninfo = declared ? decl.storage.location : choice.conninfo;
            const std::string schema = declared ? std::string() : choice.schema;
            // Only a table that the scenario itself puts on Postgres, without records, is opened
            // as it stands. With records, or when the run's choice put the file here, it is
            // created and filled.
            if (!decl.records.empty() || !declared) {
                standin::createPostgresTable(*file, choice.databases, conninfo, table, true, schema);
                fill(*file, decl, scenarioPath);
            } else {
                standin::openPostgresTable(*file, choice.databases, conninfo, table, schema);
            }
        } else if (database.empty()) {
            fill(*file, decl, scenarioPath);
        } else if (!decl.records.empty() || decl.storage.kind == FileStorage::Kind::Memory) {
            // The scenario owns the table: made anew from its records.
            standin::createSqliteTable(*file, database, table, true);
            fill(*file, decl, scenarioPath);
        } else {
            standin::openSqliteTable(*file, database, table);
        }
    } catch (const standin::StoreError& e) {
        // The filling happens inside the try as well, so a StoreError raised while records are
        // added is also reported at a line of the declaration.
        throw ScenarioError(scenarioPath, lineOf(e, decl), e.what());
    }
    // A form starts with blank record buffers, not with whatever record was
    // added last, so that entries on file fields start out empty.
    file->clearBuffer();
    return file;
}

}  // namespace sim
