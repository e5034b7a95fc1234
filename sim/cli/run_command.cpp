/*
 * Runs scenario files one after another: each is read, parsed whole, given a scratch place on the
 * chosen store and run, with its tally printed if it has expects. Failed expects are only
 * remembered, so later files still run, while an error ends the loop and returns at once. Nothing
 * carries over from file to file but that one flag.
 */
#include "sim/cli/run_command.h"

#include <new>

#include <optional>
#include <stdexcept>

#include "sim/form/scenario_runner.h"
#include "engine/file_reading.h"
#include "sim/scenario/scenario_error.h"
#include "sim/scenario/scenario_parser.h"

namespace sim {
namespace {

constexpr int kAllHeld = 0;
constexpr int kSomeFailed = 1;
constexpr int kError = 2;

// The scratch place the scenario's plain files go to, made by the store for
// one scenario and gone after it.
struct RunStore {
    // The store must be one that writes, as runStoreNamed checks; `choice` only borrows the
    // pointer that `scratch` owns.
    explicit RunStore(const standin::StoreName& named)
        : scratch(standin::writingOf(*named.kind).scratch(named.location)) {
        choice.scratch = scratch.get();
    }
    // Declared before `choice`, so it is destroyed after the choice that points to it.
    std::unique_ptr<standin::StoreScratch> scratch;
    engine::StoreChoice choice;
};

}  // namespace

int runScenarioFiles(const std::vector<std::string>& files, const standin::StoreName& store, std::ostream& out,
                     std::ostream& err, standin::Charset charset) {
    bool anyFailed = false;
    // With several files, a header line tells their outputs and tallies apart.
    const bool headed = files.size() > 1;
    for (const auto& path : files) {
        if (headed) out << "== " << path << '\n';
        const char* doing = "reading";
        try {
            std::optional<std::string> content = engine::readWholeFile(path);
            if (!content) {
                // What was printed so far goes out before the message, which keeps the two streams
                // in order on one terminal.
                out.flush();
                err << "lookup-sim: cannot read " << path << ": " << engine::whyUnreadable(path) << '\n';
                return kError;
            }
            Scenario scenario = parseScenario(path, *content, charset);
            doing = "running";
            if (!scenario.warnings.empty()) {
                out.flush();
                for (const auto& warning : scenario.warnings) err << warning << '\n';
            }
            RunStore runStore(store);
            ExpectTally tally = runScenario(scenario, out, err, runStore.choice);
            if (scenario.hasExpects()) {
                out << tally.passed << " passed, " << tally.failed << " failed\n";
            }
            anyFailed = anyFailed || tally.failed > 0;
        } catch (const ScenarioError& e) {
            // The message already begins with its file and line, so no program name is added.
            out.flush();
            err << e.what() << '\n';
            return kError;
        } catch (const std::runtime_error& e) {  // no temporary folder or schema
            out.flush();
            err << "lookup-sim: " << e.what() << '\n';
            return kError;
        } catch (const std::bad_alloc&) {
            out.flush();
            err << "lookup-sim run: out of memory while " << doing << ' ' << path << '\n';
            return kError;
        }
    }
    return anyFailed ? kSomeFailed : kAllHeld;
}

}  // namespace sim
