#include "sim/import/import_target.h"

#include <stdexcept>
#include <string_view>

namespace sim {
namespace {

constexpr const char* kNotShown = " (DB is not shown: it may hold a password; it is not taken as a file name)";

ImportTarget checked(const standin::StoreKind& store, std::string location, const char* note) {
    if (!store.keepsTables()) {
        throw std::invalid_argument(std::string(store.scheme()) + " keeps no table once the command ends");
    }
    if (auto wrong = store.locationProblem(location)) throw std::invalid_argument(*wrong + note);
    return {&store, std::move(location)};
}

bool looksLikeConninfo(std::string_view target) {
    return target.starts_with("postgresql://") || target.starts_with("postgres://") ||
           target.find('=') != std::string_view::npos;
}

}  // namespace

ImportTarget importTargetOf(const std::string& database) {
    // Explicit, unless what follows the colon is a URI's `//`
    // (postgres://host/db is a connection string as written).
    if (const auto named = standin::parseStoreName(database)) {
        const size_t mark = database.find_first_of(":=");
        if (mark != std::string::npos && database[mark] == ':' && !named->location.starts_with("//")) {
            return checked(*named->kind, named->location, "");
        }
    }
    // Without a scheme, as the command line has always taken DB: a libpq
    // connection string or URI is PostgreSQL's, anything else a path.
    if (looksLikeConninfo(database)) {
        const standin::StoreKind* server = standin::findStore("postgres");
        if (server != nullptr) return checked(*server, database, kNotShown);
    }
    if (database.find('=') != std::string::npos) {
        throw std::invalid_argument(
            "DB holds '=' but is not a libpq connection string or postgresql:// URI (not shown: it may hold a "
            "password); it is not taken as a file name");
    }
    const standin::StoreKind* files = standin::findStore("sqlite");
    if (files == nullptr) throw std::invalid_argument("DB names no store this build has (write SCHEME:LOCATION)");
    return checked(*files, database, "");
}

}  // namespace sim
