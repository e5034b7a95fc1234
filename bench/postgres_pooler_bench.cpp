// How a keystroke's statement is sent, directly and through a pooler in
// transaction mode, in one run on the same table (under tests/pg/with-server
// tests/pg/with-pooler):
// - a keystroke (LOOKUPFIELD, the store's reads) on a direct connection with
//   prepared statements (the default), on a direct connection with the
//   unnamed statement (lookup_pooled=transaction), and through the pooler
//   (lookup_pooled=transaction, which it needs);
// - and through libpq itself, the store's seek statement: prepared once on a direct
//   connection (the floor), the unnamed statement through the pooler, and
//   prepared within a transaction through the pooler (BEGIN, PREPARE,
//   EXECUTE, DEALLOCATE, COMMIT sent together in one pipeline, one round
//   trip).
// Each the median of five rounds of 4096 keystrokes, one form at a time.
//
//   postgres_pooler_bench [--rows N]
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/datasets.h"
#include "standin/keyed/sort_key.h"
#include "standin/postgres/postgres_file.h"
#include "standin/postgres/postgres_store.h"
#include "standin/postgres/table_layout.h"
#include "standin/postgres/table_writer.h"
#include "tests/pg/lookup_form.h"
#include "tests/pg/names_table.h"

namespace {

using Clock = std::chrono::steady_clock;
using pgtest::env;
using standin::postgres::Connection;
using standin::postgres::Connections;
using standin::postgres::PostgresStore;
using standin::postgres::quoteIdentifier;

constexpr int kRounds = 5;
constexpr size_t kTyped = 4096;

// Microseconds per call of `each` over `count` calls: the median of the rounds.
double perCall(size_t count, const std::function<void(size_t)>& each) {
    for (size_t i = 0; i < count; ++i) each(i);  // warm: statements, caches
    std::vector<double> us;
    for (int round = 0; round < kRounds; ++round) {
        const auto t0 = Clock::now();
        for (size_t i = 0; i < count; ++i) each(i);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / static_cast<double>(count));
    }
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

// The lookup through libpq itself, three ways.
class RawLookup {
  public:
    enum class Way { Prepared, Unnamed, PreparedInTransaction };
    // `sql`: the store's own seek, with the sort key as its one parameter.
    RawLookup(const std::string& conninfo, std::string sql, Way way) : sql_(std::move(sql)), way_(way) {
        conn_ = PQconnectdb(conninfo.c_str());
        if (PQstatus(conn_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn_));
        if (way_ == Way::Prepared) {
            PGresult* prepared = PQprepare(conn_, "floor", sql_.c_str(), 1, nullptr);
            const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
            PQclear(prepared);
            if (!ok) throw std::runtime_error(PQerrorMessage(conn_));
        }
        if (way_ == Way::PreparedInTransaction && PQenterPipelineMode(conn_) != 1) {
            throw std::runtime_error("no pipeline mode");
        }
    }
    ~RawLookup() { PQfinish(conn_); }

    void lookup(const std::string& sortKey) {
        const char* values[] = {sortKey.data()};
        const int lengths[] = {static_cast<int>(sortKey.size())};
        const int formats[] = {1};
        if (way_ == Way::Prepared) {
            check(PQexecPrepared(conn_, "floor", 1, values, lengths, formats, 1));
        } else if (way_ == Way::Unnamed) {
            check(PQexecParams(conn_, sql_.c_str(), 1, nullptr, values, lengths, formats, 1));
        } else {
            PQsendQueryParams(conn_, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0);
            PQsendPrepare(conn_, "in_transaction", sql_.c_str(), 1, nullptr);
            PQsendQueryPrepared(conn_, "in_transaction", 1, values, lengths, formats, 1);
            PQsendQueryParams(conn_, "DEALLOCATE in_transaction", 0, nullptr, nullptr, nullptr, nullptr, 0);
            PQsendQueryParams(conn_, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0);
            PQpipelineSync(conn_);
            for (;;) {
                PGresult* result = PQgetResult(conn_);
                if (result == nullptr) continue;  // between the statements' results
                const ExecStatusType status = PQresultStatus(result);
                PQclear(result);
                if (status == PGRES_PIPELINE_SYNC) break;
                if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
                    throw std::runtime_error(PQerrorMessage(conn_));
                }
            }
        }
    }

  private:
    void check(PGresult* result) {
        const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
        PQclear(result);
        if (!ok) throw std::runtime_error(PQerrorMessage(conn_));
    }
    PGconn* conn_ = nullptr;
    std::string sql_;
    Way way_;
};

// A keystroke's time in a form over the table through `conninfo`.
double keystrokeUs(const std::string& conninfo, const std::string& schema,
                   const std::vector<bench::TypedKey>& typed) {
    auto file = std::make_unique<KeyedFile>("names");
    pgtest::declareNames(*file);
    file->useStore(std::make_unique<PostgresStore>(file->schema(), std::make_shared<Connections>(), conninfo,
                                                   standin::postgres::TableName{schema, "names"}));
    pgtest::LookupForm form(std::move(file));
    return perCall(typed.size(), [&](size_t i) { form.keystroke(typed[i].prefix, typed[i].byte); });
}

}  // namespace

int main(int argc, char** argv) {
    size_t rows = 1'000'000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--rows") rows = std::strtoul(argv[i + 1], nullptr, 10);
    }
    if (env("LOOKUP_PG_POOLED").empty()) {
        std::printf("SKIP: runs under tests/pg/with-server tests/pg/with-pooler\n");
        return 77;
    }
    const std::string direct = pgtest::serverConninfo(env("LOOKUP_PG_SERVER_HOST"), env("LOOKUP_PG_SERVER_PORT"));
    const std::string pooled = env("LOOKUP_PG_STORE_CONNINFO");
    const std::string pooledLibpq = "dbname=" + env("PGDATABASE");
    const std::string schema = "pooler_bench_" + std::to_string(getpid());
    Connection admin(direct);
    if (!admin.connect() || !admin.run("CREATE SCHEMA " + quoteIdentifier(schema))) {
        std::fprintf(stderr, "pooler bench: %s\n", admin.lastError().c_str());
        return 1;
    }
    const std::vector<std::string> keys = bench::makeKeys(bench::Dataset::Synthetic, rows);
    const std::vector<bench::TypedKey> typed = bench::makeTypedKeys(keys, kTyped, 99);
    std::vector<std::string> sortKeys;
    for (const bench::TypedKey& t : typed) {
        sortKeys.push_back(standin::storedSortKey(
            standin::ValueType::String, standin::sortKeyOfPrefix(t.prefix + t.byte, false, pgtest::kNameWidth)));
    }
    try {
        pgtest::makeNamesTable(direct, schema, keys);
        KeyedFile file("names");
        pgtest::declareNames(file);
        const std::string seek =
            standin::postgres::TableLayout(file.schema(), {schema, "names"}).selectSeek(0, true);
        auto raw = [&](const std::string& conninfo, RawLookup::Way way) {
            RawLookup lookup(conninfo, seek, way);
            return perCall(sortKeys.size(), [&](size_t i) { lookup.lookup(sortKeys[i]); });
        };
        const double floor = raw(direct, RawLookup::Way::Prepared);
        const double directUnnamed = raw(direct, RawLookup::Way::Unnamed);
        const double pooledUnnamed = raw(pooledLibpq, RawLookup::Way::Unnamed);
        const double pooledInTransaction = raw(pooledLibpq, RawLookup::Way::PreparedInTransaction);
        const double keyDirect = keystrokeUs(direct, schema, typed);
        const double keyDirectUnnamed = keystrokeUs(direct + " lookup_pooled=transaction", schema, typed);
        const double keyPooled = keystrokeUs(pooled, schema, typed);

        std::printf("\nStatements, %zu rows, Unix sockets, one form (median of %d rounds of %zu keystrokes)\n", rows,
                    kRounds, typed.size());
        auto line = [&](const char* what, double us) {
            std::printf("%-66s %8.1f us %6.2f x floor\n", what, us, us / floor);
        };
        line("floor: libpq, prepared once, direct", floor);
        line("libpq, the unnamed statement, direct", directUnnamed);
        line("libpq, the unnamed statement, through the pooler", pooledUnnamed);
        line("libpq, prepared within a transaction (one pipeline), pooler", pooledInTransaction);
        line("keystroke, direct, prepared statements (default)", keyDirect);
        line("keystroke, direct, unnamed statements (lookup_pooled=transaction)", keyDirectUnnamed);
        line("keystroke through the pooler (lookup_pooled=transaction)", keyPooled);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pooler bench: %s\n", e.what());
        admin.run("DROP SCHEMA " + quoteIdentifier(schema) + " CASCADE");
        return 1;
    }
    admin.run("DROP SCHEMA " + quoteIdentifier(schema) + " CASCADE");
    return 0;
}
