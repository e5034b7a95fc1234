// What a set of PgBouncers say of the statements they passed on: the
// totals of their SHOW STATS for one database, summed over the poolers, so
// that a load test can tell, of a key's time, the wait in a pooler for a
// free server connection from the time the statement then takes to its
// answer (the server's work, the hops, the scheduling of the processes).
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace pgtest {

struct PoolerTotals {
    uint64_t queries = 0;
    uint64_t queryMicroseconds = 0;  // from arrival to answer, waits included
    uint64_t waitMicroseconds = 0;   // clients waiting for a server connection
    bool known = false;

    PoolerTotals since(const PoolerTotals& before) const {
        return {queries - before.queries, queryMicroseconds - before.queryMicroseconds,
                waitMicroseconds - before.waitMicroseconds, known && before.known};
    }
};

// The totals for `database` of the poolers on the socket folders `hosts`,
// all on `port`; not known when any pooler's admin console does not answer.
// The console speaks only the simple query protocol, hence PQexec.
inline PoolerTotals poolerTotals(const std::vector<std::string>& hosts, const std::string& port,
                                 const std::string& database) {
    PoolerTotals totals;
    totals.known = !hosts.empty();
    for (const std::string& host : hosts) {
        const char* keywords[] = {"host", "port", "dbname", nullptr};
        const char* values[] = {host.c_str(), port.c_str(), "pgbouncer", nullptr};
        PGconn* conn = PQconnectdbParams(keywords, values, 0);
        PGresult* result = PQstatus(conn) == CONNECTION_OK ? PQexec(conn, "SHOW STATS") : nullptr;
        bool found = false;
        if (result != nullptr && PQresultStatus(result) == PGRES_TUPLES_OK) {
            const int name = PQfnumber(result, "database");
            const int queries = PQfnumber(result, "total_query_count");
            const int queryTime = PQfnumber(result, "total_query_time");
            const int waitTime = PQfnumber(result, "total_wait_time");
            for (int row = 0; name >= 0 && queries >= 0 && queryTime >= 0 && waitTime >= 0 &&
                              row < PQntuples(result);
                 ++row) {
                if (database != PQgetvalue(result, row, name)) continue;
                totals.queries += std::strtoull(PQgetvalue(result, row, queries), nullptr, 10);
                totals.queryMicroseconds += std::strtoull(PQgetvalue(result, row, queryTime), nullptr, 10);
                totals.waitMicroseconds += std::strtoull(PQgetvalue(result, row, waitTime), nullptr, 10);
                found = true;
            }
        }
        if (result != nullptr) PQclear(result);
        PQfinish(conn);
        totals.known = totals.known && found;
    }
    return totals;
}

}  // namespace pgtest
