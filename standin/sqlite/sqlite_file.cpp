/*
 * Gives a KeyedFile a SqliteStore built from the schema it has at that moment: useStore for an
 * existing table, fillStore for one to be filled.
 */
#include "standin/sqlite/sqlite_file.h"

#include "standin/sqlite/sqlite_store.h"

namespace standin {

void openSqliteTable(KeyedFile& file, const std::string& path, const std::string& table) {
    file.useStore(SqliteStore::open(file.schema(), path, table));
}

void createSqliteTable(KeyedFile& file, const std::string& path, const std::string& table, bool replace) {
    file.fillStore(SqliteStore::create(file.schema(), path, table, replace));
}

}  // namespace standin
