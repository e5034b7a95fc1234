#include "sim/import/import_command.h"

#include <array>
#include <csignal>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "engine/csv_loader.h"
#include "standin/keyed/record_store.h"
#include "sim/import/import_plan.h"
#include "sim/import/import_target.h"
#include "sim/import/progress_bar.h"
#include "sim/import/table_declaration.h"
#include "sim/scenario/scenario_error.h"
#include "engine/values.h"
#include "standin/values/charset.h"

namespace sim {
namespace {

constexpr int kDone = 0;
constexpr int kError = 2;

// Ctrl+C ends the import between two rows, so that it is rolled back
// rather than left to the next opener to roll back.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void noteInterrupt(int) { interrupted = 1; }

// SIGTERM and SIGHUP (a terminal closed, a service stopped) end it the same
// way: what the import made goes with it.
class InterruptScope {
  public:
    InterruptScope() {
        interrupted = 0;
        for (size_t i = 0; i < kSignals.size(); ++i) {
            previous_[i] = std::signal(kSignals[i], noteInterrupt);
            // A hangup the caller ignores (nohup) stays ignored. (SIGINT is
            // ignored in a shell script's background job: a kill -INT there
            // is still meant.)
            if (kSignals[i] == SIGHUP && previous_[i] == SIG_IGN) std::signal(SIGHUP, SIG_IGN);
        }
    }
    ~InterruptScope() {
        for (size_t i = 0; i < kSignals.size(); ++i) std::signal(kSignals[i], previous_[i]);
    }
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

  private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    std::array<void (*)(int), 3> previous_{};
};

class Interrupted : public std::runtime_error {
  public:
    Interrupted() : std::runtime_error("interrupted; the table is as it was") {}
};

// The number of rows made.
size_t import(const ImportArgs& args, const ImportTarget& target, const ImportPlan& plan, engine::ValueLosses& losses) {
    KeyedFile file(args.table);
    for (const FieldDecl& field : plan.fields) file.addField(field.name, engine::makeValue(field.declared));
    for (const KeyDecl& key : plan.keys) file.addKey(key.name, key.field, key.nocase);
    InterruptScope scope;
    standin::FormStores stores;
    // A server that does not answer is given up on at Ctrl+C too.
    stores.stopRequested = [] { return interrupted != 0; };
    try {
        standin::writingOf(*target.store).create(file, target.location, args.table, args.replace, stores);
    } catch (const standin::StoreError& e) {
        std::string message = e.what();
        if (!args.replace && message.find("already exists") != std::string::npos) message += " (--replace replaces it)";
        throw std::runtime_error(message);
    }
    ProgressBar progress(stderr);
    size_t rows = 0;
    engine::loadCsvInto(args.csv, file, [&](const engine::LoadProgress& done) {
        if (interrupted) throw Interrupted();
        rows = done.records;
        progress.update(done);
    }, &losses, args.encoding);
    progress.say("indexing");
    // Indexing is not cut short, but an interrupt during it is still taken
    // before anything is committed.
    file.finishFilling([] {
        if (interrupted) throw Interrupted();
    });
    progress.say("done");
    return rows;
}

}  // namespace

int runImport(const ImportArgs& parsed, std::ostream& out, std::ostream& err) {
    ImportTarget target;
    try {
        target = importTargetOf(parsed.database);
    } catch (const std::invalid_argument& e) {
        err << "lookup-sim import: " << e.what() << '\n';
        return kError;
    }
    // A database file the import made and could not finish goes again: the
    // store removes it while it still holds it (a server's table goes with
    // the transaction).
    std::string doing = "reading " + parsed.csv;
    // The table is made in its character set: its texts, their widths in
    // bytes, its sort keys and what it records.
    struct CharsetScope {
        standin::Charset before = standin::processCharset();
        ~CharsetScope() { standin::setProcessCharset(before); }
    } charsetScope;
    standin::setProcessCharset(parsed.charset);
    try {
        const ImportPlan plan = planImport(parsed);
        doing = "loading " + parsed.csv + " into table " + parsed.table;
        engine::ValueLosses losses(parsed.strict, !parsed.lossy);
        const size_t rows = import(parsed, target, plan, losses);
        for (const std::string& warning : losses.warnings()) err << warning << '\n';
        err << "lookup-sim import: table " << parsed.table << " made, " << rows << (rows == 1 ? " row" : " rows") << '\n';
        // What a scenario declares the table with, ready to copy.
        if (parsed.charset != standin::Charset::Windows1252) {
            out << "charset " << standin::charsetName(parsed.charset) << '\n';
        }
        out << declarationLines(parsed.table, target, schemaOfPlan(plan));
        return kDone;
    } catch (const ScenarioError& e) {
        err << e.what() << '\n';
    } catch (const standin::StoreOutcomeUnknown& e) {
        // Says what to look at; an interrupt does not make it "as it was".
        err << "lookup-sim import: " << e.what() << '\n';
    } catch (const std::bad_alloc&) {
        err << "lookup-sim import: out of memory while " << doing << "; the database is as it was\n";
    } catch (const std::exception& e) {
        // Ctrl+C may end a wait for the server first, which then fails in
        // its own words: the interrupt is what the user should read.
        err << "lookup-sim import: " << (interrupted ? Interrupted().what() : e.what()) << '\n';
    }
    return kError;
}

}  // namespace sim
