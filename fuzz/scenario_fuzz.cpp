// Arbitrary bytes as a scenario: parsed and, when they parse, run. A parse
// or run-time error is an ordinary outcome; anything else that escapes (or
// any sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string_view>

#include "sim/scenario/scenario_error.h"
#include "sim/scenario/scenario_parser.h"
#include "sim/form/scenario_runner.h"

namespace {

// Output nobody reads.
class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NullBuffer sink;
    std::ostream out(&sink);
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    try {
        // `load` paths start from a folder that does not exist.
        const sim::Scenario scenario = sim::parseScenario("/nonexistent/fuzz.scenario", content);
        // A file in a database may name any path (SQLite) or any server
        // (PostgreSQL), and its records would be written there: parsed,
        // never run.
        for (const sim::FileDecl& file : scenario.files) {
            if (file.storage.store != nullptr) return 0;
        }
        sim::runScenario(scenario, out, out);
    } catch (const sim::ScenarioError&) {
    }
    return 0;
}
