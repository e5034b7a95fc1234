/*
 * Ties a keyed file to a PostgreSQL table: opening hands it a store that reads at once, creating
 * hands it a filler that takes the appended records until filling finishes.
 */
#include "standin/postgres/postgres_file.h"

#include "standin/postgres/postgres_store.h"

namespace standin {

std::shared_ptr<postgres::Connections> makePostgresConnections() {
    return std::make_shared<postgres::Connections>();
}

void openPostgresTable(KeyedFile& file, const std::shared_ptr<postgres::Connections>& databases,
                       const std::string& conninfo, const std::string& table, const std::string& schema) {
    // The store keeps a reference to the schema, so the fields and keys must outlive it. If the
    // store's constructor throws, the file keeps what it had.
    file.useStore(std::make_unique<postgres::PostgresStore>(file.schema(), databases, conninfo,
                                                            postgres::TableName{schema, table}));
}

void createPostgresTable(KeyedFile& file, const std::shared_ptr<postgres::Connections>& databases,
                         const std::string& conninfo, const std::string& table, bool replace,
                         const std::string& schema) {
    file.fillStore(postgres::PostgresStore::create(file.schema(), databases, conninfo, postgres::TableName{schema, table},
                                                   replace));
}

}  // namespace standin
