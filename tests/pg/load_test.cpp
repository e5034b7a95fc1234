// Many forms at once on one table: a table of names is made on the server
// (10^6 rows by default), then 50 forms, each a process of its own with its
// own connection, type 2000 keystrokes each into a lookup over it, all at
// the same time. Every read must be answered, and every form must show,
// keystroke by keystroke, what the same keys show on the in-memory store.
// Prints the keystroke latencies' p50 and p99 (no timing is asserted) and
// the most server connections in use at once.
//
// Under tests/pg/with-pooler the forms connect through the pooler with its
// connection string (LOOKUP_PG_STORE_CONNINFO); with several poolers
// (LOOKUP_POOLERS), form i goes to pooler i mod N, as a deployment spreads
// its forms over poolers by configuration. The table is made, and the
// server's connections counted, on the server itself. Through poolers a
// round also prints what the poolers say of the statements they passed on
// (the server's time, the wait for a server connection), and each key's
// time in the store apart from the form's own, to show where the tail is.
//
//   postgres_load_test [--forms N[,N...]] [--keystrokes N] [--rows N] [--pace-ms N]   (under with-server)
//
// Several form counts run one after the other on the same table; a table of
// all the rounds ends the output. With
// --pace-ms N each form types a key every N ms (the forms' starts spread
// over the first N ms) instead of each key as soon as the last one is
// shown; a key's latency is from its start to its answer either way.
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/datasets.h"
#include "standin/keyed/memory_store.h"
#include "standin/postgres/postgres_store.h"
#include "standin/postgres/table_writer.h"
#include "standin/postgres/postgres_file.h"
#include "tests/pg/lookup_form.h"
#include "tests/pg/names_table.h"
#include "tests/pg/pooler_stats.h"

namespace {

using Clock = std::chrono::steady_clock;
using standin::postgres::Connection;
using standin::postgres::Connections;
using standin::postgres::PostgresStore;
using standin::postgres::quoteIdentifier;

struct Settings {
    std::vector<int> forms{50};
    int keystrokes = 2000;
    int paceMs = 0;  // 0: as fast as the form answers
    size_t rows = 1'000'000;
};

struct FormResult {
    std::vector<std::string> shown;
    std::vector<uint64_t> latencyNs;
    std::vector<uint64_t> storeNs;  // of each key's time, the part in the store
    uint64_t failures = 0;
    uint64_t reads = 0;
    bool complete = false;
};

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The poolers' socket folders under with-pooler (none directly).
std::vector<std::string> poolerHosts() {
    std::vector<std::string> hosts;
    const std::string all = pgtest::env("LOOKUP_PG_POOLER_HOSTS");
    for (size_t at = 0; at < all.size();) {
        size_t comma = all.find(',', at);
        if (comma == std::string::npos) comma = all.size();
        if (comma > at) hosts.push_back(all.substr(at, comma - at));
        at = comma + 1;
    }
    return hosts;
}

// The connection string of form `form`: the pooler's (form mod the
// poolers' count) under with-pooler, else the server's; and of the server
// itself.
std::string formConninfo(int form) {
    const std::string pooled = pgtest::env("LOOKUP_PG_STORE_CONNINFO");
    const std::vector<std::string> hosts = poolerHosts();
    if (hosts.empty()) return pooled;
    return pgtest::serverConninfo(hosts[static_cast<size_t>(form) % hosts.size()], pgtest::env("PGPORT")) + " " +
           pooled;
}

std::string serverConninfo() {
    const char* host = std::getenv("LOOKUP_PG_SERVER_HOST");
    const char* port = std::getenv("LOOKUP_PG_SERVER_PORT");
    if (host == nullptr || port == nullptr) return "";
    return pgtest::serverConninfo(host, port);
}

// One form in a child process: connects, says it is ready, waits for the
// start, types, and writes what it saw to `out`.
[[noreturn]] void runForm(int formNumber, const std::string& schema, const std::vector<bench::TypedKey>& typed,
                          std::chrono::microseconds pace, std::chrono::microseconds offset, int ready, int start,
                          int out) {
    alarm(600);  // a form that hangs ends; the parent then reports it
    FormResult result;
    {
        auto file = std::make_unique<KeyedFile>("names");
        pgtest::declareNames(*file);
        std::unique_ptr<pgtest::CountingStore> counting;
        try {
            counting = std::make_unique<pgtest::CountingStore>(std::make_unique<PostgresStore>(
                file->schema(), std::make_shared<Connections>(), formConninfo(formNumber),
                standin::postgres::TableName{schema, "names"}));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "a form: %s\n", e.what());
            _exit(4);
        }
        pgtest::CountingStore* counts = counting.get();
        file->useStore(std::move(counting));
        pgtest::LookupForm form(std::move(file));
        const char one = 1;
        if (write(ready, &one, 1) != 1) _exit(5);
        close(ready);
        char go;
        while (read(start, &go, 1) > 0) {
        }
        const auto began = Clock::now() + offset;
        for (size_t i = 0; i < typed.size(); ++i) {
            const bench::TypedKey& t = typed[i];
            if (pace.count() > 0) std::this_thread::sleep_until(began + pace * static_cast<int64_t>(i));
            const auto t0 = Clock::now();
            const uint64_t inStore = counts->storeNanoseconds();
            result.shown.push_back(form.keystroke(t.prefix, t.byte));
            result.latencyNs.push_back(
                static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count()));
            result.storeNs.push_back(counts->storeNanoseconds() - inStore);
        }
        result.failures = counts->failures();
        result.reads = counts->reads();
    }
    bool ok = writeAll(out, &result.failures, sizeof result.failures) &&
              writeAll(out, &result.reads, sizeof result.reads);
    for (size_t i = 0; ok && i < result.shown.size(); ++i) {
        const uint32_t length = static_cast<uint32_t>(result.shown[i].size());
        ok = writeAll(out, &result.latencyNs[i], sizeof(uint64_t)) &&
             writeAll(out, &result.storeNs[i], sizeof(uint64_t)) && writeAll(out, &length, sizeof length) &&
             writeAll(out, result.shown[i].data(), length);
    }
    _exit(ok ? 0 : 3);
}

FormResult readForm(int fd, int keystrokes) {
    std::string bytes;
    char buffer[1 << 16];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
    FormResult result;
    size_t at = 0;
    auto take = [&](void* out, size_t size) {
        if (at + size > bytes.size()) return false;
        std::memcpy(out, bytes.data() + at, size);
        at += size;
        return true;
    };
    if (!take(&result.failures, 8) || !take(&result.reads, 8)) return result;
    for (int i = 0; i < keystrokes; ++i) {
        uint64_t ns = 0;
        uint64_t storeNs = 0;
        uint32_t length = 0;
        if (!take(&ns, 8) || !take(&storeNs, 8) || !take(&length, 4) || at + length > bytes.size()) return result;
        result.latencyNs.push_back(ns);
        result.storeNs.push_back(storeNs);
        result.shown.push_back(bytes.substr(at, length));
        at += length;
    }
    result.complete = true;
    return result;
}

int parse(int argc, char** argv, Settings& settings) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string text = argv[i + 1];
        const long value = std::atol(text.c_str());
        if (value <= 0) return 2;
        if (flag == "--forms") {
            settings.forms.clear();
            for (size_t at = 0; at < text.size();) {
                size_t comma = text.find(',', at);
                if (comma == std::string::npos) comma = text.size();
                const long forms = std::atol(text.substr(at, comma - at).c_str());
                if (forms <= 0) return 2;
                settings.forms.push_back(static_cast<int>(forms));
                at = comma + 1;
            }
        } else if (flag == "--keystrokes") {
            settings.keystrokes = static_cast<int>(value);
        } else if (flag == "--pace-ms") {
            settings.paceMs = static_cast<int>(value);
        } else if (flag == "--rows") {
            settings.rows = static_cast<size_t>(value);
        } else {
            return 2;
        }
    }
    return argc % 2 == 1 ? 0 : 2;
}

// The most client connections the server had at once (its own sessions,
// not counting the one that looks) while `sampling` holds, looked at every
// 20 ms on a connection of its own.
class ServerSessions {
  public:
    ServerSessions() : connection_(serverConninfo()) {}
    bool start() {
        if (!connection_.connect()) return false;
        sampling_ = true;
        thread_ = std::thread([this] {
            while (sampling_) {
                const auto result = connection_.run(
                    "SELECT count(*) FROM pg_stat_activity"
                    " WHERE backend_type = 'client backend' AND pid <> pg_backend_pid()");
                if (result && result.rows() == 1) most_ = std::max(most_.load(), std::atoi(result.text(0, 0).c_str()));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        return true;
    }
    int stop() {
        sampling_ = false;
        if (thread_.joinable()) thread_.join();
        return most_;
    }

  private:
    Connection connection_;
    std::atomic<bool> sampling_{false};
    std::atomic<int> most_{0};
    std::thread thread_;
};

// What one round measured, for the table that ends the output.
struct RoundFigures {
    int forms = 0;
    double p50 = 0;
    double p99 = 0;  // microseconds per key
    double keysPerSecond = 0;
    int serverConnections = -1;  // not counted
};

// The `q` quantile of `values` (sorted here), in microseconds.
double quantileUs(std::vector<uint64_t>& values, double q) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return static_cast<double>(values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))]) / 1e3;
}

// `forms` forms at once on the table, each typing its own keys; false when
// any form failed a read or showed other than the in-memory store.
bool runRound(const Settings& settings, int forms, const std::string& schema,
              const std::vector<std::vector<bench::TypedKey>>& typed,
              const std::vector<std::vector<std::string>>& expected, RoundFigures& figures) {
    std::fflush(stdout);
    std::fflush(stderr);
    int readyPipe[2];
    int startPipe[2];
    if (pipe(readyPipe) != 0 || pipe(startPipe) != 0) return false;
    std::vector<pid_t> children;
    std::vector<int> outputs;
    const pid_t parent = getpid();
    for (int f = 0; f < forms; ++f) {
        int out[2];
        if (pipe(out) != 0) return false;
        const pid_t child = fork();
        if (child < 0) return false;
        if (child == 0) {
            // A form ends with the test, however the test ends (stopped by
            // its runner, say), rather than type on into a gone server.
            if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(6);
            close(readyPipe[0]);
            close(startPipe[1]);
            close(out[0]);
            for (int fd : outputs) close(fd);
            const std::chrono::microseconds pace(settings.paceMs * 1000);
            runForm(f, schema, typed[static_cast<size_t>(f)], pace, pace * f / forms, readyPipe[1], startPipe[0],
                    out[1]);
        }
        close(out[1]);
        children.push_back(child);
        outputs.push_back(out[0]);
    }
    close(readyPipe[1]);
    close(startPipe[0]);
    // Every form connected (or gone), then all start at once.
    int readyForms = 0;
    for (char c; readyForms < forms && read(readyPipe[0], &c, 1) == 1;) ++readyForms;
    close(readyPipe[0]);
    const std::vector<std::string> poolers = poolerHosts();
    const std::string database = pgtest::env("PGDATABASE").empty() ? "postgres" : pgtest::env("PGDATABASE");
    const pgtest::PoolerTotals poolersBefore = pgtest::poolerTotals(poolers, pgtest::env("PGPORT"), database);
    ServerSessions sessions;
    const bool counting = sessions.start();
    const auto typing = Clock::now();
    close(startPipe[1]);

    std::vector<FormResult> results;
    for (int fd : outputs) {
        results.push_back(readForm(fd, settings.keystrokes));
        close(fd);
    }
    const double typingSeconds = seconds(typing);
    const int serverSessions = sessions.stop();
    const pgtest::PoolerTotals poolersSaw =
        pgtest::poolerTotals(poolers, pgtest::env("PGPORT"), database).since(poolersBefore);
    bool ok = readyForms == forms;
    for (size_t f = 0; f < children.size(); ++f) {
        int status = 0;
        waitpid(children[f], &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("form %zu ended badly (status %d)\n", f, status);
            ok = false;
        }
    }

    std::vector<uint64_t> latencies;
    std::vector<uint64_t> inStore;
    std::vector<uint64_t> formsOwn;
    uint64_t failures = 0;
    uint64_t reads = 0;
    for (size_t f = 0; f < results.size(); ++f) {
        const FormResult& r = results[f];
        if (!r.complete) {
            std::printf("form %zu: incomplete results\n", f);
            ok = false;
            continue;
        }
        failures += r.failures;
        reads += r.reads;
        latencies.insert(latencies.end(), r.latencyNs.begin(), r.latencyNs.end());
        inStore.insert(inStore.end(), r.storeNs.begin(), r.storeNs.end());
        for (size_t i = 0; i < r.latencyNs.size(); ++i) {
            formsOwn.push_back(r.latencyNs[i] - std::min(r.latencyNs[i], r.storeNs[i]));
        }
        for (size_t i = 0; i < r.shown.size(); ++i) {
            if (r.shown[i] != expected[f][i]) {
                std::printf("form %zu keystroke %zu: shows \"%s\", the in-memory store \"%s\"\n", f, i,
                            r.shown[i].c_str(), expected[f][i].c_str());
                ok = false;
                break;
            }
        }
    }
    if (failures > 0) {
        std::printf("%llu of %llu reads failed\n", static_cast<unsigned long long>(failures),
                    static_cast<unsigned long long>(reads));
        ok = false;
    }
    const double p50 = quantileUs(latencies, 0.50);
    const double p99 = quantileUs(latencies, 0.99);
    const double most = quantileUs(latencies, 1.0);
    const std::string connections =
        counting ? std::to_string(serverSessions) + " server connections at most" : "server connections not counted";
    const std::string pace =
        settings.paceMs > 0 ? ", a key every " + std::to_string(settings.paceMs) + " ms" : ", keys back to back";
    const std::string through =
        poolers.empty() ? ""
        : poolers.size() == 1 ? " through the pooler"
                              : " through " + std::to_string(poolers.size()) + " poolers";
    std::printf("%d forms x %d keystrokes%s on %zu rows%s, %llu store calls: p50 %.0f us, p99 %.0f us, max %.0f us; "
                "%s; %.1f s of typing\n",
                forms, settings.keystrokes, pace.c_str(), settings.rows, through.c_str(),
                static_cast<unsigned long long>(reads), p50, p99, most, connections.c_str(), typingSeconds);
    // Where a key's time goes: the store's call (the round trip through the
    // pooler to the server and back) and the form's own work around it.
    const double storeP50 = quantileUs(inStore, 0.50);
    const double storeP99 = quantileUs(inStore, 0.99);
    std::printf("  of a key: in the store p50 %.0f us, p99 %.0f us; the form's own p50 %.0f us, p99 %.0f us\n",
                storeP50, storeP99, quantileUs(formsOwn, 0.50), quantileUs(formsOwn, 0.99));
    if (poolersSaw.known && poolersSaw.queries > 0) {
        // A pooler's query time runs from the statement's arrival to its
        // answer, so it holds the wait for a server connection.
        const double queries = static_cast<double>(poolersSaw.queries);
        const double waited = static_cast<double>(poolersSaw.waitMicroseconds) / queries;
        const double answered =
            static_cast<double>(poolersSaw.queryMicroseconds - std::min(poolersSaw.queryMicroseconds,
                                                                        poolersSaw.waitMicroseconds)) /
            queries;
        std::printf("  the poolers passed on %llu statements, each on average %.0f us waiting for a free server "
                    "connection, then %.0f us to its answer\n",
                    static_cast<unsigned long long>(poolersSaw.queries), waited, answered);
    }
    std::fflush(stdout);
    figures.forms = forms;
    figures.p50 = p50;
    figures.p99 = p99;
    figures.keysPerSecond = typingSeconds > 0 ? static_cast<double>(latencies.size()) / typingSeconds : 0.0;
    figures.serverConnections = counting ? serverSessions : -1;
    return ok;
}

// The rounds as one table, in the form the documentation shows them.
void printRounds(const Settings& settings, const std::vector<RoundFigures>& rounds) {
    const size_t poolers = poolerHosts().size();
    const std::string how = poolers == 0   ? "directly"
                            : poolers == 1 ? "through one pooler"
                                           : "through " + std::to_string(poolers) + " poolers";
    const std::string pace =
        settings.paceMs > 0 ? "a key every " + std::to_string(settings.paceMs) + " ms" : "keys back to back";
    std::printf("\n| forms, %s, %s | p50 per key | p99 per key | keys per second | server connections |\n",
                how.c_str(), pace.c_str());
    std::printf("|---:|---:|---:|---:|---:|\n");
    for (const RoundFigures& r : rounds) {
        std::printf("| %d | %.2f ms | %.2f ms | %.0f | %s |\n", r.forms, r.p50 / 1e3, r.p99 / 1e3, r.keysPerSecond,
                    r.serverConnections >= 0 ? std::to_string(r.serverConnections).c_str() : "-");
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (parse(argc, argv, settings) != 0) {
        std::fprintf(stderr, "usage: postgres_load_test [--forms N[,N...]] [--keystrokes N] [--rows N] [--pace-ms N]\n");
        return 2;
    }
    if (std::getenv("PGHOST") == nullptr) {
        std::printf("SKIP: runs under tests/pg/with-server\n");
        return 77;
    }
    const auto began = Clock::now();
    const int mostForms = *std::max_element(settings.forms.begin(), settings.forms.end());
    const std::vector<std::string> keys = bench::makeKeys(bench::Dataset::Synthetic, settings.rows);
    std::vector<std::vector<bench::TypedKey>> typed;
    for (int f = 0; f < mostForms; ++f) {
        typed.push_back(bench::makeTypedKeys(keys, static_cast<size_t>(settings.keystrokes), 1000 + f));
    }

    // The table, made through the store as a scenario makes its own, on the
    // server itself (an index of 10^6 rows takes longer than a pooler lets
    // one statement run).
    const std::string schema = "load_" + std::to_string(getpid());
    Connection admin(serverConninfo());
    if (!admin.connect() || !admin.run("CREATE SCHEMA " + quoteIdentifier(schema))) {
        std::fprintf(stderr, "load test: %s\n", admin.lastError().c_str());
        return 1;
    }
    auto cleanUp = [&] {
        if (admin.alive() || admin.connect()) admin.run("DROP SCHEMA " + quoteIdentifier(schema) + " CASCADE");
    };
    const auto making = Clock::now();
    try {
        pgtest::makeNamesTable(serverConninfo(), schema, keys);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "load test: %s\n", e.what());
        cleanUp();
        return 1;
    }
    std::printf("table of %zu rows made in %.1f s\n", settings.rows, seconds(making));

    // What the same keys show on the in-memory store.
    std::vector<std::vector<std::string>> expected(static_cast<size_t>(mostForms));
    {
        auto file = std::make_unique<KeyedFile>("names");
        pgtest::declareNames(*file);
        pgtest::fillNames(*file, keys);
        pgtest::LookupForm form(std::move(file));
        for (int f = 0; f < mostForms; ++f) {
            for (const bench::TypedKey& t : typed[static_cast<size_t>(f)]) {
                expected[static_cast<size_t>(f)].push_back(form.keystroke(t.prefix, t.byte));
            }
        }
    }

    // The forms: no connection of this process crosses the fork.
    admin.drop();
    bool ok = true;
    std::vector<RoundFigures> rounds;
    for (int forms : settings.forms) {
        rounds.emplace_back();
        ok = runRound(settings, forms, schema, typed, expected, rounds.back()) && ok;
    }
    printRounds(settings, rounds);
    cleanUp();
    std::printf("%.1f s in all\n", seconds(began));
    std::printf("%s\n", ok ? "every form showed what the in-memory store shows" : "FAILED");
    return ok ? 0 : 1;
}
