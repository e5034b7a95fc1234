#include "sim/scenario/postgres_conninfo.h"

#include <cctype>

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

bool conninfoHoldsPassword(const std::string& conninfo) {
    const auto options = standin::postgres::parseConninfo(conninfo);
    return options && standin::postgres::holdsSecret(*options);
}

bool looksLikeConninfo(const std::string& target) {
    return standin::postgres::isConninfoUri(target) || target.find('=') != std::string::npos;
}

bool namesPostgresDatabase(const std::string& database) {
    if (standin::postgres::isConninfoUri(database)) return true;
    return database.find('=') != std::string::npos && standin::postgres::parseConninfo(database).has_value();
}

#else

// Without libpq nothing is parsed: whatever looks like a connection string
// is taken for one, and refused.
std::optional<std::string> postgresConninfoProblem(const std::string&) { return storeNotBuilt("PostgreSQL"); }

bool looksLikeConninfo(const std::string& target) {
    return target.rfind("postgres://", 0) == 0 || target.rfind("postgresql://", 0) == 0 ||
           target.find('=') != std::string::npos;
}

bool namesPostgresDatabase(const std::string& database) { return looksLikeConninfo(database); }

// Without the parser, any text that may set a password counts as one that
// does: a `password` keyword, or a URI's user:password@.
bool conninfoHoldsPassword(const std::string& conninfo) {
    std::string lower = conninfo;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("password") != std::string::npos) return true;
    const size_t scheme = lower.find("://");
    const size_t at = lower.find('@');
    return scheme != std::string::npos && at != std::string::npos && lower.find(':', scheme + 3) < at;
}

#endif

}  // namespace sim
