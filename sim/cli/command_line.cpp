#include "sim/cli/command_line.h"

#include "exports/lookup.h"
#include "front/terminal/demo.h"
#include "sim/scenario/file_reading.h"
#include "sim/import/import_command.h"
#include "sim/scenario/postgres_conninfo.h"
#include "sim/cli/postgres_scratch.h"
#include "sim/cli/scratch_folder.h"
#include "sim/scenario/scenario_error.h"
#include "sim/scenario/scenario_parser.h"
#include "sim/form/scenario_runner.h"

namespace sim {
namespace {

constexpr int kAllHeld = 0;
constexpr int kSomeFailed = 1;
constexpr int kError = 2;

constexpr const char* kUsage =
    "usage: lookup-sim run [--store memory|sqlite|postgres=CONNINFO] FILE... | lookup-sim demo FILE | "
    "lookup-sim import CSV DB|CONNINFO TABLE --key FIELD[:nocase]... [--type FIELD:long|real|string:N]... "
    "[--replace]\n";

int usage(std::ostream& err) {
    err << kUsage;
    return kError;
}

// The store the scenario's plain files go on, made for one scenario and
// gone after it.
struct RunStore {
    explicit RunStore(const StoreChoice& named) : choice(named) {
        if (choice.kind == StoreChoice::Kind::Sqlite) {
            folder.emplace();
            choice.folder = folder->path();
        }
        if (choice.kind == StoreChoice::Kind::Postgres) {
            schema.emplace(choice.conninfo);
            choice.schema = schema->schema();
        }
    }
    std::optional<ScratchFolder> folder;
    std::optional<PostgresScratch> schema;
    StoreChoice choice;
};

int runFiles(const std::vector<std::string>& files, const StoreChoice& store, std::ostream& out,
             std::ostream& err) {
    bool anyFailed = false;
    // With several files, a header line tells their outputs and tallies apart.
    const bool headed = files.size() > 1;
    for (const auto& path : files) {
        if (headed) out << "== " << path << '\n';
        std::optional<std::string> content = readWholeFile(path);
        if (!content) {
            out.flush();
            err << "lookup-sim: cannot read " << path << '\n';
            return kError;
        }
        try {
            Scenario scenario = parseScenario(path, *content);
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
            out.flush();
            err << e.what() << '\n';
            return kError;
        } catch (const std::runtime_error& e) {  // no temporary folder or schema
            out.flush();
            err << "lookup-sim: " << e.what() << '\n';
            return kError;
        }
    }
    return anyFailed ? kSomeFailed : kAllHeld;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usage(err);
    if (args[0] == "--help" || args[0] == "-h") {
        out << kUsage;
        return kAllHeld;
    }
    if (args[0] == "--version") {
        const char* version = LookupVersion();
        out << "lookupfield " << (version != nullptr ? version : "") << '\n';
        return kAllHeld;
    }
    if (args[0] == "import") return runImport({args.begin() + 1, args.end()}, err);
    if (args[0] != "run" && args[0] != "demo") {
        err << "lookup-sim: unknown command " << args[0] << '\n';
        return usage(err);
    }
    if (args[0] == "demo") {
        if (args.size() != 2) return usage(err);
        return demo::runDemo(args[1], err);
    }
    size_t first = 1;
    StoreChoice store;
    if (args.size() > 1 && args[1] == "--store") {
        std::optional<StoreChoice> named = args.size() > 2 ? storeChoiceNamed(args[2]) : std::nullopt;
        if (!named) return usage(err);
        store = *named;
        if (store.kind == StoreChoice::Kind::Postgres) {
            if (auto wrong = postgresConninfoProblem(store.conninfo)) {
                err << "lookup-sim: --store postgres=: " << *wrong << '\n';
                return kError;
            }
        }
        first = 3;
    }
    if (args.size() <= first) return usage(err);
    return runFiles({args.begin() + static_cast<std::ptrdiff_t>(first), args.end()}, store, out, err);
}

}  // namespace sim
