// The database stores this build has: SQLite and PostgreSQL are each a
// build option (on where their package is installed). A scenario, `run
// --store` or an import that names a store left out gets this message.
#pragma once

#include <string>

namespace engine {

#if defined(LOOKUP_WITH_SQLITE)
inline constexpr bool kSqliteBuilt = true;
#else
inline constexpr bool kSqliteBuilt = false;
#endif
#if defined(LOOKUP_WITH_POSTGRES)
inline constexpr bool kPostgresBuilt = true;
#else
inline constexpr bool kPostgresBuilt = false;
#endif

inline std::string storeNotBuilt(const std::string& store) {
    return "this build has no " + store + " store (it was configured without it)";
}

}  // namespace engine
