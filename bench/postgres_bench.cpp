// The PostgreSQL store against the floor of the same server, in one run,
// on the throwaway server of tests/pg/with-server (a Unix socket):
// - a keystroke in a lookup field over a table of 10^6 names (typed at 4096
//   places of the file in turn, through LOOKUPFIELD), against
// - the floor: one prepared index lookup through libpq on the same table
//   (the first row at or after the typed text), PQexecPrepared and its
//   result, nothing else; planned once and planned at each call, the
//   quicker of the two;
// - `lookup-sim import` of a CSV file of 10^7 rows into the server (COPY
//   FREEZE, then the indexes with maintenance_work_mem 256MB, ANALYZE), end
//   to end, against psql's `\copy` and `CREATE INDEX` as a user types them
//   (the server's defaults: maintenance_work_mem 64MB; with 256MB the floor's
//   index at 10^7 takes 5.1 s instead of 5.8), each from a checkpointed
//   server; and the sizes of the two tables with their indexes;
// - beside it a second floor doing the import's indexing work: the same
//   `\copy` into a plain table that also has the record number (the CSV
//   carries the numbers, so the floor parses and sends them as the import
//   does), the same `CREATE INDEX`, then the primary key on the number.
// - the same keystrokes over an application's own table of the same names
//   (id serial, name, code; the same rows in the same order) adopted in
//   place by `lookup-sim adopt`, against the same floor on that table; the
//   two forms and the four floors take turns round by round, so that the
//   adopted keystroke and the imported one are measured alike; and the
//   adoption's time.
// The 50 forms at once are postgres_load_test's (make bench runs it too).
//
//   postgres_bench [--rows N] [--import-rows N]   (under with-server)
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/datasets.h"
#include "sim/cli/command_line.h"
#include "sim/cli/scratch_folder.h"
#include "standin/postgres/postgres_store.h"
#include "standin/postgres/table_layout.h"
#include "standin/postgres/table_writer.h"
#include "standin/postgres/postgres_file.h"
#include "standin/keyed/sort_key.h"
#include "tests/pg/lookup_form.h"

namespace {

using Clock = std::chrono::steady_clock;
using standin::postgres::Connection;
using standin::postgres::quoteIdentifier;
using standin::postgres::TableLayout;

constexpr int kRounds = 9;
constexpr size_t kTyped = 4096;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The floor: one prepared lookup, the statement a typed text needs at the
// least, through libpq itself. The server plans a prepared statement either
// once for any value (a generic plan) or at each call for the value given
// (a custom plan), and which of the two is quicker here varies with the
// machine's load: the floor is measured both ways, and the quicker is the
// cheapest way to do the work.
class Floor {
  public:
    Floor(const std::string& schema, const char* planCacheMode, const std::string& tableName = "names") {
        conn_ = PQconnectdb("");
        if (PQstatus(conn_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn_));
        PGresult* set = PQexec(conn_, (std::string("SET plan_cache_mode = ") + planCacheMode).c_str());
        const bool planned = PQresultStatus(set) == PGRES_COMMAND_OK;
        PQclear(set);
        if (!planned) throw std::runtime_error(PQerrorMessage(conn_));
        const std::string table = quoteIdentifier(schema) + "." + quoteIdentifier(tableName);
        // The sort key as the key's index holds it.
        const std::string sortKey =
            "(" + TableLayout::sortKeyExpression({"name", standin::ValueType::String, pgtest::kNameWidth}, false) + ")";
        PGresult* prepared = PQprepare(conn_, "floor",
                                       ("SELECT name, code, _record FROM " + table + " WHERE " + sortKey +
                                        " >= $1::bytea ORDER BY " + sortKey + ", _record LIMIT 1")
                                           .c_str(),
                                       1, nullptr);
        const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
        PQclear(prepared);
        if (!ok) throw std::runtime_error(PQerrorMessage(conn_));
    }
    ~Floor() { PQfinish(conn_); }

    bool lookup(const std::string& sortKey) {
        const char* values[] = {sortKey.data()};
        const int lengths[] = {static_cast<int>(sortKey.size())};
        const int formats[] = {1};
        PGresult* result = PQexecPrepared(conn_, "floor", 1, values, lengths, formats, 1);
        const bool found = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
        PQclear(result);
        return found;
    }

  private:
    PGconn* conn_ = nullptr;
};

void fill(KeyedFile& file, const std::vector<std::string>& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        file.field(0).assignText(keys[i]);
        file.field(1).assignInteger(static_cast<int64_t>(i + 1));
        file.appendBuffer();
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct ImportFigures {
    double seconds = -1;        // lookup-sim import
    double floorSeconds = -1;   // psql's \copy into a plain table, and its index
    double keyedFloorSeconds = -1;  // the same with a record number and its primary key
    double bytes = -1;          // pg_total_relation_size of each
    double floorBytes = -1;
};

double totalSize(Connection& admin, const std::string& table) {
    standin::postgres::Result size = admin.run("SELECT pg_total_relation_size($1)::text", {table});
    return size && size.rows() == 1 && !size.isNull(0, 0) ? std::stod(size.text(0, 0)) : -1;
}

// The seconds psql takes to run `script`, from a checkpointed server (so
// that no part pays for another's dirty pages and WAL); -1 when it fails.
double timedPsql(Connection& admin, const std::string& script) {
    admin.run("CHECKPOINT");
    const auto began = Clock::now();
    FILE* psql = popen("psql -X -q -v ON_ERROR_STOP=1 >/dev/null", "w");
    if (psql == nullptr) return -1;
    std::fputs(script.c_str(), psql);
    return pclose(psql) == 0 ? seconds(began) : -1;
}

// The import of a CSV file of `rows` names, and in the same run its floor:
// psql's `\copy` of the same file into a plain table of the same columns,
// then `CREATE INDEX` on the key's column, as a whole; and the sizes of the
// two tables with their indexes. And the floor of the same indexing work as
// the import's, whose table has a primary key on its record number: `\copy`
// of a CSV file that also carries the numbers into a plain table with that
// column, the same index, then the primary key.
ImportFigures importFigures(size_t rows, const std::string& schema, Connection& admin) {
    ImportFigures figures;
    const sim::ScratchFolder folder;
    const std::string csv = folder.path() + "/names.csv";
    const std::string numberedCsv = folder.path() + "/numbered.csv";
    {
        const std::vector<std::string> keys = bench::makeKeys(bench::Dataset::Synthetic, rows);
        std::ofstream out(csv, std::ios::binary);
        std::ofstream numbered(numberedCsv, std::ios::binary);
        out << "name,code\n";
        numbered << "name,code,_record\n";
        for (size_t i = 0; i < keys.size(); ++i) {
            out << keys[i] << ',' << i + 1 << '\n';
            numbered << keys[i] << ',' << i + 1 << ',' << i + 1 << '\n';
        }
    }
    figures.floorSeconds = timedPsql(admin,
                                     "SET search_path = " + schema + ";\n"
                                     "CREATE TABLE plain (name text NOT NULL, code text NOT NULL);\n"
                                     "\\copy plain FROM '" + csv + "' WITH (FORMAT csv, HEADER true)\n"
                                     "CREATE INDEX ON plain (name);\n");
    figures.keyedFloorSeconds =
        timedPsql(admin,
                  "SET search_path = " + schema + ";\n"
                  "CREATE TABLE plain_keyed (name text NOT NULL, code text NOT NULL, _record bigint NOT NULL);\n"
                  "\\copy plain_keyed FROM '" + numberedCsv + "' WITH (FORMAT csv, HEADER true)\n"
                  "CREATE INDEX ON plain_keyed (name);\n"
                  "ALTER TABLE plain_keyed ADD PRIMARY KEY (_record);\n");
    const std::string conninfo = "options='-c search_path=" + schema + "'";
    admin.run("CHECKPOINT");
    const auto began = Clock::now();
    std::ostringstream described;
    const int status = sim::runCommandLine({"import", csv, conninfo, "imported", "--key", "name", "--type",
                                            "name:string:24", "--type", "code:string:8", "--replace"},
                                           described, std::cerr);
    if (status == 0) figures.seconds = seconds(began);
    figures.bytes = totalSize(admin, quoteIdentifier(schema) + ".imported");
    figures.floorBytes = totalSize(admin, quoteIdentifier(schema) + ".plain");
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    size_t rows = 1'000'000;
    size_t importRows = 10'000'000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--rows") rows = std::strtoul(argv[i + 1], nullptr, 10);
        if (flag == "--import-rows") importRows = std::strtoul(argv[i + 1], nullptr, 10);
    }
    if (std::getenv("PGHOST") == nullptr) {
        std::printf("SKIP: runs under tests/pg/with-server\n");
        return 77;
    }
    const std::string schema = "bench_" + std::to_string(getpid());
    Connection admin("");
    if (!admin.connect() || !admin.run("CREATE SCHEMA " + quoteIdentifier(schema))) {
        std::fprintf(stderr, "postgres bench: %s\n", admin.lastError().c_str());
        return 1;
    }

    const std::vector<std::string> keys = bench::makeKeys(bench::Dataset::Synthetic, rows);
    const std::vector<bench::TypedKey> typed = bench::makeTypedKeys(keys, kTyped, 99);
    auto file = std::make_unique<KeyedFile>("names");
    pgtest::declareNames(*file);
    const auto making = Clock::now();
    standin::createPostgresTable(*file, standin::makePostgresConnections(), "", "names", true, schema);
    fill(*file, keys);
    file->finishFilling();
    const double makeSeconds = seconds(making);

    std::vector<std::string> typedKeys;
    for (const bench::TypedKey& t : typed) {
        typedKeys.push_back(standin::storedSortKey(
            standin::ValueType::String, standin::sortKeyOfPrefix(t.prefix + t.byte, false, pgtest::kNameWidth)));
    }
    // The application's own table of the same rows, in the same order, as
    // it would have it (its own key, no record number, no sort key),
    // adopted in place.
    const std::string conninfo = "options='-c search_path=" + schema + "'";
    const std::string app = quoteIdentifier(schema) + ".app_names";
    const auto adopting = Clock::now();
    double adoptSeconds = -1;
    std::unique_ptr<KeyedFile> adopted;
    // Copying 10^7 rows takes longer than a form's read may.
    admin.setAnswerLimit(std::chrono::hours(1));
    if (admin.run("SET statement_timeout = 0") &&
        admin.run("CREATE TABLE " + app + " (id serial PRIMARY KEY, name text NOT NULL, code text NOT NULL)") &&
        admin.run("INSERT INTO " + app + " (name, code) SELECT name, code FROM " + quoteIdentifier(schema) +
                  ".names ORDER BY _record") &&
        admin.run("VACUUM ANALYZE " + app)) {
        std::ostringstream said, failed;
        const auto adoptStart = Clock::now();
        if (sim::runCommandLine({"adopt", conninfo, "app_names", "--key", "name", "--type", "name:string:24", "--type",
                                 "code:string:8"},
                                said, failed) == 0) {
            adoptSeconds = seconds(adoptStart);
            // What a server's autovacuum does in time: the UPDATE that
            // numbered the rows left their old versions behind.
            admin.run("VACUUM ANALYZE " + app);
            adopted = std::make_unique<KeyedFile>("app_names");
            pgtest::declareNames(*adopted);
            standin::openPostgresTable(*adopted, standin::makePostgresConnections(), "", "app_names", schema);
        } else {
            std::fprintf(stderr, "postgres bench: adopt failed: %s\n", failed.str().c_str());
        }
    } else {
        std::fprintf(stderr, "postgres bench: %s\n", admin.lastError().c_str());
    }
    const double adoptTotalSeconds = seconds(adopting);

    Floor generic(schema, "force_generic_plan");
    Floor custom(schema, "force_custom_plan");
    std::unique_ptr<Floor> adoptedGeneric, adoptedCustom;
    if (adopted) {
        adoptedGeneric = std::make_unique<Floor>(schema, "force_generic_plan", "app_names");
        adoptedCustom = std::make_unique<Floor>(schema, "force_custom_plan", "app_names");
    }
    std::vector<double> genericUs, customUs, keystrokeUs, adoptedGenericUs, adoptedCustomUs, adoptedKeystrokeUs;
    const auto floorRound = [&](Floor& floor, std::vector<double>* us) {
        const auto t0 = Clock::now();
        for (const std::string& key : typedKeys) floor.lookup(key);
        if (us != nullptr) us->push_back(seconds(t0) * 1e6 / static_cast<double>(typedKeys.size()));
    };
    // A form over the file for one round (the host is one per process, so
    // the two files' forms take turns), and the file back after it.
    const auto keystrokeRound = [&](std::unique_ptr<KeyedFile>& over, std::vector<double>* us) {
        pgtest::LookupForm form(std::move(over));
        const auto t0 = Clock::now();
        for (const bench::TypedKey& t : typed) form.keystroke(t.prefix, t.byte);
        if (us != nullptr) us->push_back(seconds(t0) * 1e6 / static_cast<double>(typed.size()));
        over = form.release();
    };
    std::vector<std::function<void(bool)>> contenders{
        [&](bool timed) { floorRound(generic, timed ? &genericUs : nullptr); },
        [&](bool timed) { floorRound(custom, timed ? &customUs : nullptr); },
        [&](bool timed) { keystrokeRound(file, timed ? &keystrokeUs : nullptr); },
    };
    if (adopted) {
        contenders.push_back([&](bool timed) { floorRound(*adoptedGeneric, timed ? &adoptedGenericUs : nullptr); });
        contenders.push_back([&](bool timed) { floorRound(*adoptedCustom, timed ? &adoptedCustomUs : nullptr); });
        contenders.push_back([&](bool timed) { keystrokeRound(adopted, timed ? &adoptedKeystrokeUs : nullptr); });
    }
    // Once round each, so that all have their statements prepared and the
    // tables' pages in the server's cache; then rounds in turn, each
    // contender first in some, so that a change in the machine's load
    // falls on all alike.
    for (auto& contender : contenders) contender(false);
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i = 0; i < contenders.size(); ++i) contenders[(i + static_cast<size_t>(round)) % contenders.size()](true);
    }
    const double genericMedian = median(genericUs);
    const double customMedian = median(customUs);
    const double floorMedian = std::min(genericMedian, customMedian);
    const double keystrokeMedian = median(keystrokeUs);
    const double adoptedFloorMedian = adopted ? std::min(median(adoptedGenericUs), median(adoptedCustomUs)) : -1;
    const double adoptedKeystrokeMedian = adopted ? median(adoptedKeystrokeUs) : -1;
    adopted.reset();
    file.reset();

    const ImportFigures imported = importRows > 0 ? importFigures(importRows, schema, admin) : ImportFigures{};
    admin.run("DROP SCHEMA " + quoteIdentifier(schema) + " CASCADE");

    std::printf("\nPostgreSQL store, %zu rows, Unix socket (median of %d rounds of %zu keystrokes)\n", rows, kRounds,
                typed.size());
    std::printf("%-52s %10.1f us\n", "  the statement planned once (generic plan)", genericMedian);
    std::printf("%-52s %10.1f us\n", "  the statement planned at each call (custom plan)", customMedian);
    std::printf("%-52s %10.1f us\n", "floor: one prepared index lookup through libpq", floorMedian);
    std::printf("%-52s %10.1f us\n", "keystroke (LOOKUPFIELD, the store's reads)", keystrokeMedian);
    std::printf("%-52s %10.2f    (target <= 1.5)\n", "keystroke / floor", keystrokeMedian / floorMedian);
    std::printf("%-52s %10.1f s\n", ("table of " + std::to_string(rows) + " rows made by the store").c_str(),
                makeSeconds);
    if (adoptedKeystrokeMedian > 0) {
        std::printf("%-52s %10.1f s    (the table made, filled, vacuumed: %.1f s)\n",
                    "lookup-sim adopt of the application's table", adoptSeconds, adoptTotalSeconds);
        std::printf("%-52s %10.1f us\n", "adopted: floor, the same lookup on its table", adoptedFloorMedian);
        std::printf("%-52s %10.1f us\n", "adopted: keystroke", adoptedKeystrokeMedian);
        std::printf("%-52s %10.2f    (target <= 1.5)\n", "adopted: keystroke / its floor",
                    adoptedKeystrokeMedian / adoptedFloorMedian);
        std::printf("%-52s %10.2f    (target <= 1.05)\n", "adopted keystroke / imported keystroke",
                    adoptedKeystrokeMedian / keystrokeMedian);
        std::printf("%-52s %10.2f\n", "adopted keystroke / imported table's floor", adoptedKeystrokeMedian / floorMedian);
    }
    if (importRows > 0) {
        const std::string n = std::to_string(importRows);
        std::printf("%-52s %10.1f s    (target <= 90)\n", ("lookup-sim import of " + n + " rows").c_str(),
                    imported.seconds);
        std::printf("%-52s %10.1f s    (the server's defaults)\n",
                    ("floor: psql \\copy + CREATE INDEX, " + n + " rows").c_str(), imported.floorSeconds);
        std::printf("%-52s %10.2f    (target <= 1.2)\n", "import / floor", imported.seconds / imported.floorSeconds);
        std::printf("%-52s %10.1f s    (the server's defaults)\n",
                    ("floor: the same + _record PRIMARY KEY, " + n + " rows").c_str(), imported.keyedFloorSeconds);
        std::printf("%-52s %10.2f    (target <= 1.2)\n", "import / floor with the primary key",
                    imported.seconds / imported.keyedFloorSeconds);
        std::printf("%-52s %10.1f MiB\n", "table with its indexes (pg_total_relation_size)", imported.bytes / (1 << 20));
        std::printf("%-52s %10.1f MiB\n", "floor: the plain table with its index", imported.floorBytes / (1 << 20));
        std::printf("%-52s %10.2f    (target <= 1.5)\n", "size / floor", imported.bytes / imported.floorBytes);
    }
    return 0;
}
