#include "standin/sqlite/sqlite_handles.h"

#include <filesystem>

#include "standin/keyed/record_store.h"

namespace standin::sqlite {

std::string quoted(std::string_view identifier) {
    std::string out = "\"";
    for (char c : identifier) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

std::string lastError(sqlite3* db) { return db == nullptr ? "out of memory" : sqlite3_errmsg(db); }

Connection openDatabase(const std::string& path, bool writable) {
    // A path is a file's path, never a URI and never cut short by a 0x00.
    if (path.empty() || path.find('\0') != std::string::npos) throw StoreError("cannot open database " + path + ": no such file");
    std::error_code ignored;
    const std::string absolute = std::filesystem::absolute(path, ignored).string();
    sqlite3* db = nullptr;
    const int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    const int rc = sqlite3_open_v2(absolute.empty() ? path.c_str() : absolute.c_str(), &db, flags, nullptr);
    Connection connection(db);
    if (rc != SQLITE_OK) throw StoreError("cannot open database " + path + ": " + lastError(db));
    // A writer elsewhere holds the database only for a moment; past this
    // the read fails rather than waits.
    sqlite3_busy_timeout(db, 200);
    sqlite3_extended_result_codes(db, 1);
    return connection;
}

Statement prepare(sqlite3* db, const std::string& sql, const std::string& what) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
    Statement owned(statement);
    if (rc != SQLITE_OK) throw StoreError(what + ": " + lastError(db));
    return owned;
}

void execute(sqlite3* db, const std::string& sql, const std::string& what) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string reason = message != nullptr ? message : lastError(db);
        sqlite3_free(message);
        throw StoreError(what + ": " + reason);
    }
}

}  // namespace standin::sqlite
