#include "sim/cli/postgres_scratch.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "standin/postgres/connection.h"

namespace sim {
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
    : connection_(std::make_unique<standin::postgres::Connection>(conninfo)), schema_(scratchName()) {
    if (!connection_->connect()) throw std::runtime_error(connection_->lastError());
    if (!connection_->run("CREATE SCHEMA " + standin::postgres::quoteIdentifier(schema_))) {
        throw std::runtime_error(connection_->lastError());
    }
}

PostgresScratch::~PostgresScratch() {
    // The server may have gone and come back since: connect again to clean up.
    if (connection_->alive() || connection_->connect()) {
        connection_->run("DROP SCHEMA IF EXISTS " + standin::postgres::quoteIdentifier(schema_) + " CASCADE");
    }
}

}  // namespace sim
