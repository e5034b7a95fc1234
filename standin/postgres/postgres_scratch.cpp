#include "standin/postgres/postgres_scratch.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "standin/keyed/record_store.h"
#include "standin/postgres/connection.h"

namespace standin::postgres {
namespace {

// Unique among the runs of this machine and the scenarios of this run.
std::string scratchName() {
    static std::atomic<unsigned> made{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return "lookup_sim_" + std::to_string(getpid()) + "_" + std::to_string(++made) + "_" +
           std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count() % 1000000);
}

}  // namespace

PostgresScratch::PostgresScratch(const std::string& conninfo)
    : connection_(std::make_unique<Connection>(conninfo)), schema_(scratchName()) {
    if (!connection_->connect()) throw StoreError(connection_->lastError());
    if (!connection_->run("CREATE SCHEMA " + quoteIdentifier(schema_))) {
        throw StoreError(connection_->lastError());
    }
}

PostgresScratch::~PostgresScratch() {
    // The server may have gone and come back since: connect again to clean up.
    if (connection_->alive() || connection_->connect()) {
        connection_->run("DROP SCHEMA IF EXISTS " + quoteIdentifier(schema_) + " CASCADE");
    }
}

}  // namespace standin::postgres
