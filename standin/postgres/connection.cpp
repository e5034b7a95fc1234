#include "standin/postgres/connection.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "standin/keyed/database_layout.h"
#include "standin/postgres/big_endian.h"
#include "standin/postgres/conninfo.h"

namespace standin::postgres {
namespace {

std::string bigEndian(uint64_t value, int bytes) {
    std::string out;
    putBigEndian(value, bytes, out);
    return out;
}

// libpq's messages end in a newline and may run over several lines: one
// line, each run of blanks one blank.
std::string oneLine(const std::string& message) {
    std::string out;
    for (char c : message) {
        const bool blank = c == '\n' || c == '\t' || c == '\r' || c == ' ';
        if (blank) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// A part of every statement name that no other connection's names share:
// through a pooler in transaction mode that nobody said was there, a
// statement prepared on one server connection is then never another
// client's of the same text and number, only missing ("does not exist").
std::string namePart() {
    std::random_device random;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(random()), static_cast<unsigned>(random()));
    return text;
}

// PostgreSQL's SQLSTATE for a prepared statement that is not there.
constexpr const char* kNoSuchStatement = "26000";

}  // namespace

void Result::Free::operator()(pg_result* result) const { PQclear(result); }

Result::Result(pg_result* result) : result_(result) {}

int Result::rows() const { return result_ ? PQntuples(result_.get()) : 0; }

bool Result::isNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }

std::string_view Result::bytes(int row, int column) const {
    return {PQgetvalue(result_.get(), row, column),
            static_cast<size_t>(PQgetlength(result_.get(), row, column))};
}

int64_t Result::int64At(int row, int column) const {
    return static_cast<int64_t>(readBigEndian(bytes(row, column)));
}

Param int64Param(int64_t value) { return {bigEndian(static_cast<uint64_t>(value), 8)}; }
Param bytesParam(std::string_view bytes) { return {std::string(bytes)}; }

Connection::Connection(std::string conninfo, Timeouts timeouts)
    : conninfo_(std::move(conninfo)), described_(describeConninfo(conninfo_)), timeouts_(timeouts) {
    if (const auto split = splitStoreOptions(conninfo_)) options_ = split->second;
}

Connection::~Connection() { drop(); }

void Connection::drop() {
    // A connection given up on while the server does not answer is shut
    // first: the goodbye PQfinish sends would otherwise wait for room on a
    // full socket.
    if (conn_ != nullptr && stopNow()) ::shutdown(PQsocket(conn_), SHUT_RDWR);
    if (conn_ != nullptr) PQfinish(conn_);
    conn_ = nullptr;
    prepared_.clear();
}

bool Connection::connect() {
    if (conn_ != nullptr) return true;
    const auto options = parseConninfo(conninfo_);
    if (!options) {
        lastError_ = "the connection string does not parse";
        return false;
    }
    // Ours first, so that the string's own connect_timeout wins; the client
    // encoding last, because the texts are converted as UTF-8.
    std::vector<std::string> keywords{"connect_timeout", "fallback_application_name"};
    std::vector<std::string> values{std::to_string(timeouts_.connectSeconds), "lookup-sim"};
    std::string password;
    for (const auto& [keyword, value] : *options) {
        if (keyword == kPooledKeyword) continue;  // the store's, not libpq's
        keywords.push_back(keyword);
        values.push_back(value);
        if (keyword == "password") password = value;
    }
    keywords.emplace_back("client_encoding");
    values.emplace_back("UTF8");
    std::vector<const char*> k;
    std::vector<const char*> v;
    for (size_t i = 0; i < keywords.size(); ++i) {
        k.push_back(keywords[i].c_str());
        v.push_back(values[i].c_str());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);

    PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
    // A Unix socket whose listen backlog is full (a pooler that many forms
    // reach at once) refuses at once with EAGAIN: tried again, a little
    // later each time, within the connect's own time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(1, timeouts_.connectSeconds));
    std::mt19937 jitter(std::random_device{}());
    for (int pause = 5; conn != nullptr && PQstatus(conn) != CONNECTION_OK &&
                        std::strstr(PQerrorMessage(conn), "Resource temporarily unavailable") != nullptr &&
                        std::chrono::steady_clock::now() < deadline && !stopNow();
         pause = std::min(pause * 2, 200)) {
        PQfinish(conn);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause + static_cast<int>(jitter() % pause)));
        conn = PQconnectdbParams(k.data(), v.data(), 0);
    }
    if (conn == nullptr) {
        lastError_ = "cannot connect to " + described_ + ": out of memory";
        return false;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        const char* used = PQpass(conn);
        std::string message = redacted(redacted(oneLine(PQerrorMessage(conn)), password), used ? used : "");
        PQfinish(conn);
        lastError_ = "cannot connect to " + described_ + ": " + message;
        return false;
    }
    conn_ = conn;
    // The server's notices are not the form's to print.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    const char* used = PQpass(conn);
    secret_ = used != nullptr && *used != '\0' ? used : password;
    prepared_.clear();
    namePart_ = namePart();
    ++connectCount_;
    // Through a transaction pooler a SET would stay on whichever server
    // connection ran it, for other clients to inherit, and not follow this
    // one: the pooler's own limit (PgBouncer's query_timeout) bounds the
    // server's work there, and answerWithin the form's wait everywhere.
    if (!pooled() && timeouts_.statementSeconds > 0 &&
        !run("SET statement_timeout = " + std::to_string(timeouts_.statementSeconds * 1000))) {
        drop();
        return false;
    }
    return true;
}

int Connection::backendPid() const { return conn_ == nullptr ? 0 : PQbackendPID(conn_); }

bool Connection::alive() {
    if (conn_ == nullptr) return false;
    // Between calls the server only speaks to say goodbye (a FATAL message,
    // then the end of the stream) or to notify, which this runtime never
    // asks for. Read what is there without waiting.
    for (int round = 0; round < 8; ++round) {
        pollfd fd{PQsocket(conn_), POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0) break;
        if (PQconsumeInput(conn_) == 0) {
            drop();
            return false;
        }
        PQisBusy(conn_);  // takes in what came, which may leave the connection bad
        if (PQstatus(conn_) == CONNECTION_BAD) {
            drop();
            return false;
        }
        while (PGnotify* notice = PQnotifies(conn_)) PQfreemem(notice);
    }
    return true;
}

void Connection::fail(const std::string& what, std::string message) {
    lastError_ = what + " on " + described_ + ": " + redacted(oneLine(std::move(message)), secret_);
    if (conn_ != nullptr && PQstatus(conn_) == CONNECTION_BAD) drop();
}

bool Connection::waitSocket(bool forWrite, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (stopNow()) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                               std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{PQsocket(conn_), static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
        const int ready = poll(&fd, 1, static_cast<int>(std::min<int64_t>(left.count(), 100)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

void Connection::noAnswer(const std::string& what) {
    lastError_ = what + " on " + described_ + (stopNow() ? ": interrupted" : ": no answer from the server in time");
    drop();  // what is still in flight would confuse the next call
}

bool Connection::flushWithin(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const int left = PQflush(conn_);
        if (left == 0) return true;
        if (left < 0) {
            fail("COPY", PQerrorMessage(conn_));
            return false;
        }
        // Room to write, or the server saying something (an error) first.
        pollfd fd{PQsocket(conn_), POLLIN | POLLOUT, 0};
        while (!stopNow() && std::chrono::steady_clock::now() < deadline) {
            if (poll(&fd, 1, 100) > 0) break;
        }
        if (stopNow() || std::chrono::steady_clock::now() >= deadline) {
            noAnswer("COPY");
            return false;
        }
        if ((fd.revents & POLLIN) != 0 && PQconsumeInput(conn_) == 0) {
            fail("COPY", PQerrorMessage(conn_));
            return false;
        }
    }
}

bool Connection::send(const std::string& what, bool sent) {
    if (!sent) {
        fail(what, PQerrorMessage(conn_));
        return false;
    }
    return true;
}

Result Connection::awaitResult(const std::string& what) {
    const auto deadline = std::chrono::steady_clock::now() + timeouts_.answerWithin;
    Result first;
    for (;;) {
        while (PQisBusy(conn_)) {
            if (!waitSocket(false, deadline)) {
                noAnswer(what);
                return {};
            }
            if (PQconsumeInput(conn_) == 0) {
                fail(what, PQerrorMessage(conn_));
                return {};
            }
        }
        PGresult* raw = PQgetResult(conn_);
        if (raw == nullptr) break;
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_COPY_IN) return Result(raw);
        if (!first) {
            first = Result(raw);
        } else {
            PQclear(raw);
        }
        if (conn_ != nullptr && PQstatus(conn_) == CONNECTION_BAD) break;
    }
    return first;
}

Result Connection::awaitSuccess(const std::string& what) {
    Result result = awaitResult(what);
    if (!result) return {};
    const ExecStatusType status = PQresultStatus(result.raw());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_COPY_IN) {
        std::string message = PQresultErrorMessage(result.raw());
        const char* state = PQresultErrorField(result.raw(), PG_DIAG_SQLSTATE);
        if (!pooled() && state != nullptr && std::strcmp(state, kNoSuchStatement) == 0) {
            // The statement was prepared on this connection: a pooler in
            // transaction mode ran the next call on another server one.
            message += " (a pooler in transaction mode is in between: add " + std::string(kPooledKeyword) +
                       "=transaction to the connection string)";
            fail(what, std::move(message));
            drop();  // its statements are not where it thinks
            return {};
        }
        fail(what, std::move(message));
        return {};
    }
    return result;
}

Result Connection::execute(const std::string& sql, const std::vector<Param>& params) {
    if (conn_ == nullptr) {
        lastError_ = "not connected to " + described_;
        return {};
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats(params.size(), 1);
    for (const Param& p : params) {
        values.push_back(p.null ? nullptr : p.bytes.data());
        lengths.push_back(static_cast<int>(p.bytes.size()));
    }
    if (pooled()) {
        // Parse, bind and execute in one message train and one round trip;
        // nothing is left on the server connection after it.
        if (!send("a read", PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr,
                                              values.data(), lengths.data(), formats.data(), 1) != 0)) {
            return {};
        }
        return awaitSuccess("a read");
    }
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
        const std::string name = "lookup_" + namePart_ + "_" + std::to_string(prepared_.size() + 1);
        if (!send("preparing a statement", PQsendPrepare(conn_, name.c_str(), sql.c_str(),
                                                         static_cast<int>(params.size()), nullptr) != 0)) {
            return {};
        }
        if (!awaitSuccess("preparing a statement")) return {};
        found = prepared_.emplace(sql, name).first;
    }
    if (!send("a read", PQsendQueryPrepared(conn_, found->second.c_str(), static_cast<int>(params.size()),
                                            values.data(), lengths.data(), formats.data(), 1) != 0)) {
        return {};
    }
    return awaitSuccess("a read");
}

Result Connection::run(const std::string& sql, const std::vector<std::string>& textParams) {
    if (conn_ == nullptr) {
        lastError_ = "not connected to " + described_;
        return {};
    }
    std::vector<const char*> values;
    for (const std::string& p : textParams) values.push_back(p.c_str());
    if (!send("a statement", PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                               values.data(), nullptr, nullptr, 0) != 0)) {
        return {};
    }
    return awaitSuccess("a statement");
}

bool Connection::copyStart(const std::string& sql) {
    Result result = run(sql);
    if (!result) return false;
    if (PQresultStatus(result.raw()) != PGRES_COPY_IN) {
        lastError_ = "COPY did not start on " + described_;
        return false;
    }
    // Rows go out without blocking, so that a server that stops reading
    // holds the import only as long as the call may wait (and a stop
    // request ends it), not in libpq's own endless wait for room.
    PQsetnonblocking(conn_, 1);
    return true;
}

bool Connection::copySend(std::string_view data) {
    if (conn_ == nullptr) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeouts_.answerWithin;
    // What libpq holds is sent first: each call tries to send what it holds
    // and moves what the socket did not take to the front of its buffer, so
    // rows queued behind unsent ones are moved again at every call.
    if (!flushWithin(deadline)) return false;
    for (;;) {
        const int queued = PQputCopyData(conn_, data.data(), static_cast<int>(data.size()));
        if (queued == 1) return true;
        if (queued < 0) {
            fail("COPY", PQerrorMessage(conn_));
            return false;
        }
        if (!flushWithin(deadline)) return false;  // libpq's buffer is full
    }
}

bool Connection::copyFinish(const char* abandon) {
    const auto deadline = std::chrono::steady_clock::now() + timeouts_.answerWithin;
    for (;;) {
        const int queued = PQputCopyEnd(conn_, abandon);
        if (queued == 1) break;
        if (queued < 0) {
            fail("COPY", PQerrorMessage(conn_));
            return false;
        }
        if (!flushWithin(deadline)) return false;
    }
    if (!flushWithin(deadline)) return false;
    PQsetnonblocking(conn_, 0);  // nothing left to send: no wait
    return true;
}

bool Connection::copyEnd() {
    if (conn_ == nullptr) return false;
    if (!copyFinish(nullptr)) return false;
    return static_cast<bool>(awaitSuccess("COPY"));
}

void Connection::copyAbort() {
    if (conn_ == nullptr) return;
    if (stopNow() || !copyFinish("abandoned")) {
        drop();
        return;
    }
    awaitResult("COPY");
}

std::string quoteIdentifier(std::string_view name) { return layout::quoted(name); }

std::shared_ptr<Connection> Connections::forDatabase(const std::string& conninfo) {
    // Keyed by the database the string reaches: libpq's defaults (the PG*
    // environment included) under what the string sets, timeouts and names
    // aside, so that two spellings of one database share a connection. The
    // key stays in memory; it is never shown.
    std::string key = conninfo;
    if (auto options = parseConninfo(conninfo)) {
        std::map<std::string, std::string> effective;
        if (PQconninfoOption* defaults = PQconndefaults()) {
            for (const PQconninfoOption* o = defaults; o->keyword != nullptr; ++o) {
                if (o->val != nullptr) effective[o->keyword] = o->val;
            }
            PQconninfoFree(defaults);
        }
        for (const auto& [keyword, value] : *options) effective[keyword] = value;
        key.clear();
        for (const auto& [keyword, value] : effective) {
            if (keyword == "connect_timeout" || keyword == "application_name" ||
                keyword == "fallback_application_name") {
                continue;
            }
            key += keyword + '\0' + value + '\0';
        }
    }
    auto& slot = byDatabase_[key];
    if (!slot) {
        slot = std::make_shared<Connection>(conninfo, timeouts_);
        slot->setStopRequested(stopRequested_);
    }
    return slot;
}

}  // namespace standin::postgres
