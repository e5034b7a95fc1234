#include "sim/import/describe_command.h"

#include <stdexcept>

#include "sim/import/table_declaration.h"
#include "sim/scenario/postgres_conninfo.h"
#include "sim/scenario/stores_built.h"
#if defined(LOOKUP_WITH_POSTGRES)
#include "standin/postgres/table_describe.h"
#endif
#if defined(LOOKUP_WITH_SQLITE)
#include "standin/sqlite/sqlite_describe.h"
#endif

namespace sim {

int runDescribe(const std::string& database, const std::string& table, std::ostream& out, std::ostream& err) {
    // As import takes its DB: a text holding `=` is a connection string,
    // never echoed (it may hold a password).
    const bool onPostgres = looksLikeConninfo(database);
    if (onPostgres) {
        if (!namesPostgresDatabase(database)) {
            err << "lookup-sim describe: DB holds '=' but is not a libpq connection string or postgresql:// URI "
                   "(not shown: it may hold a password)\n";
            return 2;
        }
        if (auto wrong = postgresConninfoProblem(database)) {
            err << "lookup-sim describe: " << *wrong << '\n';
            return 2;
        }
    }
    try {
#if defined(LOOKUP_WITH_POSTGRES)
        if (onPostgres) {
            out << declarationLines(table, database, standin::describePostgresTable(database, table));
            return 0;
        }
#endif
#if defined(LOOKUP_WITH_SQLITE)
        if (!onPostgres) {
            out << declarationLines(table, database, standin::sqlite::describeTable(database, table));
            return 0;
        }
#endif
        throw std::runtime_error(storeNotBuilt(onPostgres ? "PostgreSQL" : "SQLite"));
    } catch (const std::exception& e) {
        err << "lookup-sim describe: " << e.what() << '\n';
        return 2;
    }
}

}  // namespace sim
