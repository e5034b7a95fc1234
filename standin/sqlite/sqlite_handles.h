// Owning handles for SQLite's connection and statement, and the few calls
// every user of them makes.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>
#include <string_view>

namespace standin::sqlite {

class Connection {
  public:
    Connection() = default;
    explicit Connection(sqlite3* db) : db_(db) {}
    ~Connection() { sqlite3_close_v2(db_); }
    Connection(Connection&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
    Connection& operator=(Connection&& other) noexcept {
        std::swap(db_, other.db_);
        return *this;
    }
    sqlite3* get() const { return db_; }
    explicit operator bool() const { return db_ != nullptr; }

  private:
    sqlite3* db_ = nullptr;
};

class Statement {
  public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(Statement&& other) noexcept : statement_(other.statement_) { other.statement_ = nullptr; }
    Statement& operator=(Statement&& other) noexcept {
        std::swap(statement_, other.statement_);
        return *this;
    }
    sqlite3_stmt* get() const { return statement_; }
    explicit operator bool() const { return statement_ != nullptr; }

  private:
    sqlite3_stmt* statement_ = nullptr;
};

// Resets a statement however the scope is left, so that a statement never
// stays in the middle of its rows.
class ResetOnExit {
  public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetOnExit() { sqlite3_reset(statement_); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

  private:
    sqlite3_stmt* statement_;
};

// An identifier in double quotes, inner quotes doubled: names from a CSV
// header or a command line never change what a statement does.
std::string quoted(std::string_view identifier);

// How long a statement waits for a lock another connection holds before it
// fails with SQLITE_BUSY ("database is locked").
constexpr int kBusyLimitMilliseconds = 200;
// The same while a file opens (once, when its form starts): many forms
// starting at once beside a busy writer wait their turn rather than fail.
constexpr int kOpeningBusyLimitMilliseconds = 2000;

// How long statements of this connection wait for a lock, in short steps.
void waitForLocks(sqlite3* db, int milliseconds);

// Opens the database; throws StoreError with SQLite's reason. Only a regular
// file is opened (or, `writable`, a path where none is yet): a FIFO, a
// device or a folder is refused before SQLite sees it. A database left with
// a journal is opened read-write even for reading, so that a journal left
// by a writer that was killed is rolled back rather than making every read
// fail.
Connection openDatabase(const std::string& path, bool writable);
// Throws StoreError with SQLite's message, prefixed with `what`.
Statement prepare(sqlite3* db, const std::string& sql, const std::string& what);
void execute(sqlite3* db, const std::string& sql, const std::string& what);
std::string lastError(sqlite3* db);
// Runs the statement, handing each row to `row`; throws StoreError, `what`
// first, when it cannot be run to its end.
void forEachRow(sqlite3* db, const std::string& sql, const std::string& what,
                const std::function<void(sqlite3_stmt*)>& row);
// A column's text, empty for NULL.
std::string columnText(sqlite3_stmt* statement, int column);
// Binds a copy of `text` to parameter `at`.
void bindText(sqlite3_stmt* statement, int at, const std::string& text);

}  // namespace standin::sqlite
