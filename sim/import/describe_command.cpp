#include "sim/import/describe_command.h"

#include "sim/import/table_declaration.h"
#include "sim/scenario/postgres_conninfo.h"
#include "standin/postgres/table_describe.h"
#include "standin/sqlite/sqlite_describe.h"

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
        const standin::FileSchema schema = onPostgres ? standin::describePostgresTable(database, table)
                                                      : standin::sqlite::describeTable(database, table);
        out << declarationLines(table, database, schema);
        return 0;
    } catch (const std::exception& e) {
        err << "lookup-sim describe: " << e.what() << '\n';
        return 2;
    }
}

}  // namespace sim
