// One libpq connection to a PostgreSQL database, as a form uses it: opened
// when a file first opens, every statement prepared once per connection and
// then only executed, each call bounded in time, no transaction left open
// between calls. Through a pooler in transaction mode (lookup_pooled=
// transaction in the connection string, conninfo.h) each statement is sent
// whole with its parameters instead (the unnamed statement, parsed and
// planned each time), because the next one may run on another server
// connection, where nothing of this one's session is. A connection that failed is dropped; the next `connect`
// (a file's next open) makes a new one.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/postgres/conninfo.h"

struct pg_conn;
struct pg_result;

namespace standin::postgres {

struct Timeouts {
    int connectSeconds = 5;    // libpq's connect_timeout, unless the string sets one
    int statementSeconds = 5;  // the server's statement_timeout
    // A call that gets no answer in this time fails and drops the
    // connection, so that a server that hangs never hangs the form.
    std::chrono::milliseconds answerWithin{7000};
};

// A statement's result, freed with it. Binary format: texts are their
// UTF-8 bytes, integers big-endian.
class Result {
  public:
    Result() = default;
    explicit Result(pg_result* result);
    int rows() const;
    bool isNull(int row, int column) const;
    std::string_view bytes(int row, int column) const;
    // A column of run()'s results, which come as text.
    std::string text(int row, int column) const { return std::string(bytes(row, column)); }
    int64_t int64At(int row, int column) const;  // a bigint column
    explicit operator bool() const { return result_ != nullptr; }
    pg_result* raw() const { return result_.get(); }

  private:
    struct Free {
        void operator()(pg_result* result) const;
    };
    std::unique_ptr<pg_result, Free> result_;
};

// A parameter in binary form; `null` for SQL NULL.
struct Param {
    std::string bytes;
    bool null = false;
};
Param int64Param(int64_t value);
Param bytesParam(std::string_view bytes);

class Connection {
  public:
    Connection(std::string conninfo, Timeouts timeouts = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects when not connected; true when connected. A failure leaves a
    // message (never a password, nor the string with one) in lastError().
    bool connect();
    bool connected() const { return conn_ != nullptr; }
    // Connected, and the server has not closed the connection since the last
    // call (looked at without waiting: a server that went down has said so
    // on the socket). A closed connection is dropped.
    bool alive();
    void drop();

    // Runs `sql` as a prepared statement of this connection (prepared on its
    // first use), or as the unnamed statement when pooled(), parameters and
    // results in binary form. An empty Result on
    // failure, with lastError(); a failure of the connection itself drops it.
    Result execute(const std::string& sql, const std::vector<Param>& params);
    // A statement run once (schema changes, catalog checks), results as text.
    Result run(const std::string& sql, const std::vector<std::string>& textParams = {});

    // COPY ... FROM STDIN: start, send data, end (commits nothing by itself:
    // the caller's transaction does).
    bool copyStart(const std::string& sql);
    bool copySend(std::string_view data);
    bool copyEnd();
    // Ends a COPY so that nothing of it is kept.
    void copyAbort();
    // Whether a stop was asked for (setStopRequested).
    bool stopRequested() const { return stopNow(); }

    const std::string& lastError() const { return lastError_; }
    // The connection string described for messages, without secrets.
    const std::string& described() const { return described_; }
    // How long a call may wait for its answer (making a big table waits
    // longer than a read).
    std::chrono::milliseconds answerLimit() const { return timeouts_.answerWithin; }
    void setAnswerLimit(std::chrono::milliseconds limit) { timeouts_.answerWithin = limit; }
    // Asked at least every 100 ms while a call waits for the server: true
    // ends the wait at once and drops the connection, so that the server
    // abandons what the call was part of (an import's transaction), even
    // while it does not answer.
    void setStopRequested(std::function<bool()> check) { stopRequested_ = std::move(check); }
    // A pooler in transaction mode is in between (lookup_pooled=transaction).
    bool pooled() const { return options_.transactionPooled; }
    // The server process this connection talks to (0 when not connected).
    int backendPid() const;
    // The string it was made with (holding whatever secret it holds).
    const std::string& conninfo() const { return conninfo_; }
    // How many times this object made a connection (for the tests).
    int connectCount() const { return connectCount_; }

  private:
    bool send(const std::string& what, bool sent);
    Result awaitResult(const std::string& what);
    // The answer when the server ran the statement; else an empty Result,
    // the server's message in lastError().
    Result awaitSuccess(const std::string& what);
    bool waitSocket(bool forWrite, std::chrono::steady_clock::time_point deadline);
    // Sends what libpq holds for the server, waiting for room as long as the
    // call may wait (the connection is non-blocking during COPY).
    bool flushWithin(std::chrono::steady_clock::time_point deadline);
    bool stopNow() const { return stopRequested_ && stopRequested_(); }
    // The message of a wait that ended without an answer; drops the
    // connection.
    void noAnswer(const std::string& what);
    // Sends the end of a COPY (or its abandonment, with a reason).
    bool copyFinish(const char* abandon);
    void fail(const std::string& what, std::string message);

    std::string conninfo_;
    std::string described_;
    StoreOptions options_;
    Timeouts timeouts_;
    std::function<bool()> stopRequested_;
    pg_conn* conn_ = nullptr;
    std::string secret_;  // what redaction hides: the password libpq used
    std::map<std::string, std::string> prepared_;  // SQL -> statement name, this connection's
    std::string namePart_;  // in every statement name: random, made at each connect
    std::string lastError_;
    int connectCount_ = 0;
};

// A SQL identifier in double quotes, so that it keeps its case and can
// never be read as anything but a name.
std::string quoteIdentifier(std::string_view name);

// A form's connections: one per database, whatever the spelling of its
// connection string.
class Connections {
  public:
    explicit Connections(Timeouts timeouts = {}) : timeouts_(timeouts) {}
    std::shared_ptr<Connection> forDatabase(const std::string& conninfo);
    // For the connections made and to be made (Connection::setStopRequested).
    void setStopRequested(const std::function<bool()>& check) {
        stopRequested_ = check;
        for (auto& [key, connection] : byDatabase_) connection->setStopRequested(check);
    }

  private:
    Timeouts timeouts_;
    std::function<bool()> stopRequested_;
    std::map<std::string, std::shared_ptr<Connection>> byDatabase_;
};

}  // namespace standin::postgres
