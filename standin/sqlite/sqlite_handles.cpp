#include "standin/sqlite/sqlite_handles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "standin/keyed/database_layout.h"
#include "standin/keyed/record_store.h"

namespace standin::sqlite {

std::string quoted(std::string_view identifier) { return layout::quoted(identifier); }

std::string lastError(sqlite3* db) { return db == nullptr ? "out of memory" : sqlite3_errmsg(db); }

namespace {

// What stands at the path, for a refusal; nothing when a database may be
// opened there. SQLite would open a FIFO and wait forever for its other end,
// take a device such as /dev/null and write its journal beside it, or fail
// on a folder with a vaguer message.
std::optional<std::string> notADatabaseFile(const std::string& path) {
    struct stat status {};
    // A path that cannot be looked at is SQLite's to report.
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    if (S_ISREG(status.st_mode)) return std::nullopt;
    if (S_ISDIR(status.st_mode)) return std::string("a folder, not a database file");
    if (S_ISFIFO(status.st_mode)) return std::string("a FIFO, not a database file");
    if (S_ISSOCK(status.st_mode)) return std::string("a socket, not a database file");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return std::string("a device, not a database file");
    return std::string("not a regular file");
}

// A journal beside the database: either a writer is at work, or one was
// killed half-way and left a hot journal, which only a connection that may
// write can roll back. A reader opens such a database read-write so that
// SQLite can put it back as it was (its normal recovery); it writes nothing
// else.
bool journalBeside(const std::string& path) {
    struct stat status {};
    return ::stat((path + "-journal").c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

// A database in write-ahead-log mode (its header's format bytes say 2).
// Its last connection to close folds the log back and removes it and the
// shared-memory file, but only a connection that may write can: a reader
// opens such a database read-write, where the file allows, so that no
// `-wal` and `-shm` files stay behind once the form is gone. It writes
// nothing else.
bool inWalMode(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    unsigned char header[20] = {};
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    return read && std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 2 && header[19] == 2;
}

// Waits for a lock in short steps up to the limit (0.5, 1, 2, then 4 ms):
// a writer that commits back to back frees the database for moments at a
// time, which SQLite's own busy timeout (sleeps growing to 100 ms) mostly
// sleeps through; steps kept short only at first, so that many readers
// waiting at once do not crowd the writer out.
int waitBriefly(void* limitMilliseconds, int attempt) {
    // One wait at a time per thread (a connection is used by one thread at
    // a time); attempt 0 starts it.
    thread_local std::chrono::steady_clock::time_point started;
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) started = now;
    if (now - started >= std::chrono::milliseconds(reinterpret_cast<intptr_t>(limitMilliseconds))) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(attempt < 3 ? 500 << attempt : 4000));
    return 1;
}

}  // namespace

void waitForLocks(sqlite3* db, int milliseconds) {
    sqlite3_busy_handler(db, waitBriefly, reinterpret_cast<void*>(static_cast<intptr_t>(milliseconds)));
}

Connection openDatabase(const std::string& path, bool writable) {
    // A path is a file's path, never a URI and never cut short by a 0x00.
    if (path.empty()) throw StoreError("cannot open database: the path is empty");
    if (path.find('\0') != std::string::npos) throw StoreError("cannot open database " + path + ": no such file");
    if (auto refused = notADatabaseFile(path)) throw StoreError("cannot open database " + path + ": " + *refused);
    std::error_code ignored;
    const std::string absolute = std::filesystem::absolute(path, ignored).string();
    const std::string& opened = absolute.empty() ? path : absolute;
    sqlite3* db = nullptr;
    int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    if (!writable && (journalBeside(opened) || inWalMode(opened)) && ::access(opened.c_str(), W_OK) == 0) {
        flags = SQLITE_OPEN_READWRITE;
    }
    // A connection is used by one thread at a time (its store's), so SQLite
    // need not lock it around every call (a tenth of an import's own work).
    flags |= SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(opened.c_str(), &db, flags, nullptr);
    Connection connection(db);
    if (rc != SQLITE_OK) throw StoreError("cannot open database " + path + ": " + lastError(db));
    waitForLocks(db, kBusyLimitMilliseconds);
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

void forEachRow(sqlite3* db, const std::string& sql, const std::string& what,
                const std::function<void(sqlite3_stmt*)>& row) {
    Statement statement = prepare(db, sql, what);
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) row(statement.get());
    if (rc != SQLITE_DONE) throw StoreError(what + ": " + lastError(db));
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

void bindText(sqlite3_stmt* statement, int at, const std::string& text) {
    sqlite3_bind_text(statement, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace standin::sqlite
