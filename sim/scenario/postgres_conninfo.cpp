/*
 * Answers questions about a connection string by parsing it with standin::postgres and looking at
 * the options found. The functions share no state, and their messages leave out the string itself.
 */
#include "sim/scenario/postgres_conninfo.h"

#include "standin/postgres/conninfo.h"

namespace sim {

std::optional<std::string> postgresConninfoProblem(const std::string& conninfo) {
    const auto options = standin::postgres::parseConninfo(conninfo);
    if (!options) return "CONNINFO is not a libpq connection string or postgresql:// URI";
    if (standin::postgres::holdsSecret(*options)) {
        return "CONNINFO holds a password; give it through PGPASSFILE, ~/.pgpass or PGPASSWORD instead";
    }
    return std::nullopt;
}

// Text that does not parse gives false, the same as a string without a password.
bool conninfoHoldsPassword(const std::string& conninfo) {
    const auto options = standin::postgres::parseConninfo(conninfo);
    return options && standin::postgres::holdsSecret(*options);
}

bool looksLikeConninfo(const std::string& target) {
    return standin::postgres::isConninfoUri(target) || target.find('=') != std::string::npos;
}

bool namesPostgresDatabase(const std::string& database) {
    if (standin::postgres::isConninfoUri(database)) return true;
    // An equals sign alone is not enough, since a file name may contain one.
    return database.find('=') != std::string::npos && standin::postgres::parseConninfo(database).has_value();
}

}  // namespace sim
