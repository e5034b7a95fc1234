#include "sim/scenario/postgres_conninfo.h"

#include "sim/scenario/stores_built.h"
#if defined(LOOKUP_WITH_POSTGRES)
#include "standin/postgres/conninfo.h"
#endif

namespace sim {

#if defined(LOOKUP_WITH_POSTGRES)

std::optional<std::string> postgresConninfoProblem(const std::string& conninfo) {
    const auto options = standin::postgres::parseConninfo(conninfo);
    if (!options) return "CONNINFO is not a libpq connection string or postgresql:// URI";
    if (standin::postgres::holdsSecret(*options)) {
        return "CONNINFO holds a password; give it through PGPASSFILE, ~/.pgpass or PGPASSWORD instead";
    }
    return std::nullopt;
}

bool namesPostgresDatabase(const std::string& database) {
    if (standin::postgres::isConninfoUri(database)) return true;
    return database.find('=') != std::string::npos && standin::postgres::parseConninfo(database).has_value();
}

#else

// Without libpq nothing is parsed: whatever looks like a connection string
// is taken for one, and refused.
std::optional<std::string> postgresConninfoProblem(const std::string&) { return storeNotBuilt("PostgreSQL"); }

bool namesPostgresDatabase(const std::string& database) {
    return database.rfind("postgres://", 0) == 0 || database.rfind("postgresql://", 0) == 0 ||
           database.find('=') != std::string::npos;
}

#endif

}  // namespace sim
